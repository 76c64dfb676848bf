// The weapons world with the special weapons' pictures in the sample data's sizes, the free hit
// area's picture, their sounds, a shot that can be cancelled, and a way to reshape the ground.
#pragma once

#include "WeaponTestWorld.h"
#include "framework/IShot.h"

#include <string>
#include <vector>

// An enemy shot as the knife's cancel edge sees it: group Mover|Shot, 8 x 8.
class TestShot : public Mover, public IShot {
public:
    void Update() override { SetImage(u"box", 0); }
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void Cancel() override {
        ++cancels;
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(this);
        }
    }
    int cancels = 0;
};

class ArsenalWorld : public WeaponWorld {
public:
    void SetUp() override {
        WeaponWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        const std::vector<std::pair<const char16_t*, const char16_t*>> weapons = {
            {u"ItemBowlingBall", u"Long"},
            {u"ItemLightningSaver", u"Long"},
            {u"ItemBloodHoucho", u"Short"},
            {u"ItemBroadSwordVer2", u"Short/Long"}};
        for (const auto& [id, range] : weapons) {
            rows.push_back(u"#item\\:id\\=" + std::u16string(id) +
                           u"\\,name\\=刃\\,description\\=\\,price\\=0\\,command\\=Equip"
                           u"\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon\\,power\\=2"
                           u"\\,attack_range\\=" +
                           range + u"\\,allow_duplicate\\=1");
        }
        LoadTestItems(rows);
        RegisterArsenalWeapons();
        for (const char16_t* name : {u"bowling_ball", u"tarai", u"lightning_savor", u"strong_swing",
                                     u"slash", u"throw1"}) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        kit::headless::RecordSoundLog();
    }

    // "weapon" as the sample data draws these weapons; the box of the stand-in enemies and shots.
    static void RegisterArsenalWeapons() {
        writers::CharacterSource weapon;
        const auto add = [&weapon](const std::u16string& name, int32_t w, int32_t h, int images,
                                   SpriteRect rect, bool touching,
                                   std::array<SpritePoint, 7> parts = {}) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < images; ++i) {
                numbers.push_back(static_cast<int16_t>(weapon.definitions.size()));
                writers::CharacterDefinitionSource d;
                if (touching) {
                    d.attackRects[0] = rect;
                    d.bodyRects[0] = rect;
                    d.flags = 0x0B;
                }
                d.partPoints = parts;
                weapon.definitions.push_back(d);
                weapon.pictures.push_back(Solid(w, h, 0xC0C8E0));
            }
            weapon.animations.push_back({name, numbers, {}});
        };
        add(u"独立判定", 8, 8, 1, {-4, -4, 8, 8}, true);
        add(u"ボーリングのボール", 16, 16, 4, {-8, -16, 16, 16}, true);
        add(u"ライトニングセーバー", 16, 16, 1, {-8, -8, 16, 16}, true);
        add(u"ライトニングセーバー_電光", 16, 16, 4, {-8, -8, 16, 16}, true);
        add(u"血塗られし包丁", 16, 16, 4, {-8, -8, 16, 16}, true);
        add(u"血塗られし包丁(近距離)", 24, 8, 1, {-12, -4, 24, 8}, false,
            {SpritePoint{}, {}, {10, 0}, {-10, 0}, {}, {}, {}});
        add(u"血塗られし包丁(打ち消し)", 16, 16, 4, {-8, -8, 16, 16}, false);
        add(u"大剣(近接)", 48, 12, 1, {-12, -6, 48, 12}, false,
            {SpritePoint{}, {}, {20, 0}, {-4, 0}, {}, {}, {}});
        add(u"大剣", 48, 12, 1, {-24, -6, 48, 12}, false,
            {SpritePoint{}, {}, {20, 0}, {-4, 0}, {}, {}, {}});
        // A file of its own: the cache keeps what it extracted from the blades' file.
        std::string error;
        ASSERT_TRUE(writers::WriteCharacterFile("special_weapon.chr", weapon, error)) << error;
        ASSERT_TRUE(SpriteCharacterRegistry::GetOrCreate(u"weapon").Read(u"special_weapon.chr"));
    }

    TestShot* PutShot(double x, double y) {
        TestShot* shot = Add<TestShot>(map_, x, y);
        shot->SetCharacter(FindSpriteCharacter(u"box"));
        shot->SetImage(u"box", 0);
        return shot;
    }

    // The entity the item's short-range hook makes, put on the map as the attack step does.
    template <class Entity = WeaponBase> Entity* Swing(const std::u16string& id, Heroine& user) {
        RefObj<ItemBase> item = MakeOwnedItem(id);
        items_.push_back(item);
        RefObj<Sprite> entity = CreateWeaponEntity(*item.Get(), user, true, 2, 0);
        if (entity.Get()) {
            map_->AddSprite(entity);
            entities_.push_back(entity);
        }
        return dynamic_cast<Entity*>(entity.Get());
    }
};
