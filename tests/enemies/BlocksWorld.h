// The lobbed weapons' world with the walls, traps and moving blocks: their rows of "敵情報", the
// "block", "needle" and "fire_jet" pictures in the sample data's geometry, the enemy meter, the
// floor of the running scene, a protector of power 3, a flag for the lift and the sounds they
// play.
#pragma once

#include "LobbedWorld.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "items/ItemDefinition.h"

#include <string>
#include <vector>

class BlocksWorld : public LobbedWorld {
public:
    void SetUp() override {
        extraFlags_ = u"\\\\#define\\:flag_name\\=LiftOn\\,event_class_name\\=";
        LobbedWorld::SetUp();
        savedFloorHook_ = ScenarioFloorNumber;
        floor_ = 1;
        ScenarioFloorNumber = [] { return floor_; };
        RegisterBlockCharacters();
        for (const char16_t* name : {u"rock_break", u"enemy_dammage", u"enemy_defeated"}) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        TaskListFactory store;
        FillTestStore(
            store, u"敵情報",
            {u"#define\\:id\\=BreakableBlock\\,lv\\=1\\,hp\\=3\\,drop_coin\\=1\\,down_count\\=99",
             u"#define\\:id\\=BreakableSteelBlock\\,lv\\=1\\,hp\\=2\\,drop_coin\\=3"
             u"\\,down_count\\=99",
             u"#define\\:id\\=EnemyNeedle\\,lv\\=1\\,hp\\=1\\,attack_power\\=10\\,down_count\\=99",
             u"#define\\:id\\=EnemyFireJet\\,lv\\=1\\,hp\\=1\\,attack_power\\=8\\,down_count\\=99"
             u"\\,attack_attribute\\=Fire",
             u"#define\\:id\\=EnemyFallingBlock\\,lv\\=1\\,hp\\=999\\,attack_power\\=12"
             u"\\,down_count\\=99",
             u"#define\\:id\\=EnemyFlyingBlock\\,lv\\=1\\,hp\\=9999\\,down_count\\=99"
             u"\\,move_style\\=Air"});
        EnemyInfoList.clear();
        LoadEnemyInfo(store);
        // A protector of power 3, as the leather armour but stronger.
        ItemDefinition mail = *FindItemDefinition(u"ItemLeatherArmor");
        mail.id = u"ItemTestMail";
        mail.power = 3;
        ItemDefinitionList.push_back(mail);
        Played();
    }
    void TearDown() override {
        EnemyInfoList.clear();
        ScenarioFloorNumber = savedFloorHook_;
        LobbedWorld::TearDown();
    }

    // The sample data's geometry: the wall 32 x 64 on its bottom-left corner, the blocks 16 x 16
    // with their top 4 px below the position, the needle 16 x 16 and the jet 16 x 32 on their
    // feet; every picture touches by itself, and the pictures of a floor differ in colour.
    static void RegisterBlockCharacters() {
        writers::CharacterSource block;
        const auto add = [](writers::CharacterSource& s, const std::u16string& name, int32_t w,
                            int32_t h, SpriteRect rect, int images) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < images; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                writers::CharacterDefinitionSource d;
                // The picture's centre from the position.
                d.originX = rect.x + w / 2;
                d.originY = rect.y + h / 2;
                d.attackRects[0] = {rect.x - d.originX, rect.y - d.originY, rect.width,
                                    rect.height};
                d.bodyRects[0] = d.attackRects[0];
                d.flags = 0x0B;
                for (int part = 0; part < 7; ++part) {
                    d.partPoints[static_cast<size_t>(part)] = {static_cast<int16_t>(part * 2),
                                                               static_cast<int16_t>(-part)};
                }
                s.definitions.push_back(d);
                s.pictures.push_back(Solid(w, h, 0x403020 + 0x080808 * static_cast<uint32_t>(i)));
            }
            s.animations.push_back({name, numbers, {}});
        };
        add(block, u"壊せる壁", 32, 64, {0, -64, 32, 64}, 10);
        add(block, u"壊せる鉄壁", 32, 64, {0, -64, 32, 64}, 1);
        add(block, u"破片", 6, 6, {-3, -3, 6, 6}, 10);
        add(block, u"鉄破片", 6, 6, {-3, -3, 6, 6}, 1);
        add(block, u"ブロック", 16, 16, {-8, 4, 16, 16}, 10);
        Reregister(u"block", block);
        writers::CharacterSource needle;
        add(needle, u"針", 16, 16, {-8, -16, 16, 16}, 1);
        Reregister(u"needle", needle);
        writers::CharacterSource jet;
        add(jet, u"炎噴射", 16, 32, {-8, -32, 16, 32}, 4);
        Reregister(u"fire_jet", jet);
        writers::CharacterSource info;
        info.definitions.resize(3);
        info.pictures = {Solid(40, 6, 0x202030), Solid(30, 4, 0xE04040), Solid(40, 6, 0xC0D0FF)};
        info.animations = {
            {u"敵hpメーター1", {0}, {}}, {u"敵hpメーター2", {1}, {}}, {u"敵hpメーター3", {2}, {}}};
        Reregister(u"info", info);
    }

    // An enemy of the class made as its generator makes it, at (x, y) from its offset, on the
    // map; the handle keeps it readable after it leaves.
    template <class T>
    T* Put(const std::u16string& className, double x, double y,
           RefObj<SendValue> info = RefObj<SendValue>()) {
        RefObj<InstanceGenerator> made = InstanceGenerator::Create(className, info);
        T* enemy = dynamic_cast<T*>(made.Get());
        EXPECT_NE(enemy, nullptr) << ToUtf8(className);
        if (!enemy) {
            return nullptr;
        }
        enemy->SetX(enemy->GetX() + x);
        enemy->SetY(enemy->GetY() + y);
        RefObj<Sprite> sprite = made.CastToSprite();
        kept_.push_back(sprite);
        map_->AddSprite(sprite);
        return enemy;
    }

    // An attacker that is none of the breaking weapons: a sword as the walls see it.
    Mover* Sword() {
        RefObj<Sprite> sword(new TargetBox);
        kept_.push_back(sword);
        return static_cast<Mover*>(sword.Get());
    }
    template <class T> T* Make() {
        T* object = new T;
        kept_.push_back(RefObj<Sprite>(object));
        return object;
    }

    static inline int floor_ = 1;

protected:
    int32_t (*savedFloorHook_)() = nullptr;
    std::vector<RefObj<Sprite>> kept_;
};
