// A scenario map for the weapons: the items world with a "weapon" character holding the thrown
// blades, stand-in enemies, test weapon items whose hooks change the power, and the sounds the
// weapons play, which a test reads back by name.
#pragma once

#include "MapItemWorld.h"
#include "SilentWav.h"
#include "data/Sound.h"
#include "framework/WeaponServices.h"
#include "items/ItemBase.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"
#include "kit/headless.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// A weapon whose own hook adds 100 to the damage.
class ItemTestBlade : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnWeaponAttack(Sprite*, Sprite*, int32_t, int32_t* result) override { *result += 100; }
};

// A charm that doubles the damage its holder deals and notes what it saw.
class ItemTestCharm : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnHeldDamage(Sprite*, Sprite*, int32_t value, int32_t* result, int32_t kind) override {
        seen.push_back(value);
        if (kind == 0) {
            *result = value * 2;
        }
    }
    static inline std::vector<int32_t> seen;
};

// An enemy as the weapons see it: a 16 x 16 box of group Mover|Enemy (or the unhittable
// Mover|EnemyDammage) that takes every hit.
class TargetBox : public Mover {
public:
    void Update() override { SetImage(u"box", 0); }
    int32_t GetSpriteGroup() const override { return group; }
    bool OnDammaged(Sprite*, int32_t power) override {
        powers.push_back(power);
        return true;
    }
    int32_t group = 0x88;
    std::vector<int32_t> powers;
};

class WeaponWorld : public MapItemWorld {
public:
    void SetUp() override {
        MapItemWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        rows.push_back(u"#item\\:id\\=ItemTestBlade\\,name\\=刃\\,description\\=\\,price\\=0"
                       u"\\,command\\=Equip\\,image_name\\=アイテム_刃\\,item_type\\=Weapon"
                       u"\\,power\\=5\\,attack_range\\=Long\\,allow_duplicate\\=1");
        rows.push_back(u"#item\\:id\\=ItemTestCharm\\,name\\=お守り\\,description\\=\\,price\\=0"
                       u"\\,command\\=Drop\\,image_name\\=アイテム_お守り"
                       u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1");
        LoadTestItems(rows);
        InstanceGenerator::Register<ItemTestBlade>(u"ItemTestBlade");
        InstanceGenerator::Register<ItemTestCharm>(u"ItemTestCharm");
        ItemTestCharm::seen.clear();
        Stage();
        RegisterWeaponCharacters();
        WriteSilentWav("se.wav");
        for (const char16_t* name : {u"throw1", u"knife_flick", u"slash", u"electrical"}) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        kit::headless::RecordSoundLog();
    }

    // The blades in the sample data's sizes, each hit by its picture centred on its position,
    // and the stand-in enemy's box.
    static void RegisterWeaponCharacters() {
        writers::CharacterSource weapon;
        const auto add = [](writers::CharacterSource& s, const std::u16string& name, int32_t w,
                            int32_t h, int images) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < images; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                writers::CharacterDefinitionSource d;
                d.attackRects[0] = {-w / 2, -h / 2, w, h};
                d.bodyRects[0] = d.attackRects[0];
                d.flags = 0x0B;
                s.definitions.push_back(d);
                s.pictures.push_back(Solid(w, h, 0xD0D8E8));
            }
            s.animations.push_back({name, numbers, {}});
        };
        add(weapon, u"ナイフ", 12, 4, 1);
        add(weapon, u"軽量ナイフ", 10, 4, 1);
        add(weapon, u"くない", 14, 4, 1);
        add(weapon, u"手裏剣", 12, 12, 1);
        add(weapon, u"円月輪", 16, 16, 1);
        add(weapon, u"電気メス", 16, 6, 4);
        add(weapon, u"十字架", 16, 16, 1);
        Register(u"weapon", weapon);
        writers::CharacterSource box;
        add(box, u"box", 16, 16, 1);
        Register(u"box", box);
    }

    // Sets the attribute of cells and rebuilds the collision bitmap from them.
    void SetCells(const std::vector<std::array<int32_t, 3>>& cells) {
        MapData& data = map_->GetMapData();
        for (const auto& [column, row, code] : cells) {
            data.attributes[static_cast<size_t>(row) * data.width + column] =
                static_cast<int8_t>(code);
        }
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
    }

    TargetBox* PutTarget(double x, double y, int32_t group = 0x88) {
        TargetBox* target = Add<TargetBox>(map_, x, y);
        target->SetCharacter(FindSpriteCharacter(u"box"));
        target->SetImage(u"box", 0);
        target->group = group;
        return target;
    }

    // The entity the item's hook makes for the throw, put on the map as the attack step does.
    template <class Entity = WeaponBase>
    Entity* Throw(const std::u16string& id, Heroine& user, int32_t angle) {
        RefObj<ItemBase> item = MakeOwnedItem(id);
        items_.push_back(item);
        RefObj<Sprite> entity = CreateWeaponEntity(*item.Get(), user, false, 2, angle);
        if (entity.Get()) {
            map_->AddSprite(entity);
            entities_.push_back(entity);
        }
        return dynamic_cast<Entity*>(entity.Get());
    }

    // The names of the sound effects started since the last call.
    std::vector<std::string> Played() { return TakePlayedSounds(soundNames_); }

    void TearDown() override {
        entities_.clear();
        items_.clear();
        MapItemWorld::TearDown();
    }

protected:
    // Kept so that removed entities can still be read.
    std::vector<RefObj<Sprite>> entities_;
    std::vector<RefObj<ItemBase>> items_;
    std::map<int, std::string> soundNames_;
};
