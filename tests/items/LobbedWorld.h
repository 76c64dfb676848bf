// The weapons world with the lobbed weapons, the bomb and the torch: their rows and pictures in
// the sample data's sizes, their sounds, a wall that blocks like a door (a Flicker sprite), and an
// enemy that notes every blow with the attacker's attribute and the frame it came in.
#pragma once

#include "WeaponTestWorld.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A blow as the enemy took it.
struct Blow {
    int32_t power = 0;
    int32_t attribute = 0;
    int frame = 0;
};

class StruckEnemy : public Mover {
public:
    void Update() override { SetImage(image, 0); }
    int32_t GetSpriteGroup() const override { return 0x88; }
    bool OnDammaged(Sprite* attacker, int32_t power) override {
        auto* mover = dynamic_cast<Mover*>(attacker);
        blows.push_back({power, mover ? mover->GetAttribute() : -1, *frame});
        return true;
    }
    std::vector<int32_t> Powers() const {
        std::vector<int32_t> out;
        for (const Blow& b : blows) {
            out.push_back(b.power);
        }
        return out;
    }
    std::u16string image = u"box";
    const int* frame = nullptr;
    std::vector<Blow> blows;
};

// Blocks movers and marks weapons' walls, as a door does; weapons do not strike it.
class WallBlock : public Mover {
public:
    void Update() override { SetImage(u"wall", 0); }
    int32_t GetSpriteGroup() const override { return 0x208; }
};

class LobbedWorld : public WeaponWorld {
public:
    void SetUp() override {
        WeaponWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        const auto weapon = [&](const char16_t* id, int power) {
            rows.push_back(u"#item\\:id\\=" + std::u16string(id) +
                           u"\\,name\\=武器\\,description\\=\\,price\\=0\\,command\\=Equip"
                           u"\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon\\,power\\=" +
                           FromUtf8(std::to_string(power)) +
                           u"\\,attack_range\\=Long\\,allow_duplicate\\=1");
        };
        weapon(u"ItemWoodHammer", 6);
        weapon(u"ItemSteelHammer", 12);
        weapon(u"ItemWaterBalloon", 0);
        weapon(u"ItemBomb", 10);
        weapon(u"ItemTorch", 7);
        weapon(u"ItemTestBlade", 5);
        rows.push_back(u"#item\\:id\\=ItemTestCharm\\,name\\=お守り\\,description\\=\\,price\\=0"
                       u"\\,command\\=Drop\\,image_name\\=アイテム_ナイフ"
                       u"\\,item_type\\=ConsumptionItem\\,allow_duplicate\\=1");
        LoadTestItems(rows);
        RegisterLobbedCharacters();
        for (const char16_t* name : {u"throw2", u"hammer", u"bomb1", u"fire2"}) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        player_ = Player(100);
        player_->SetY(kGround - 1);
        Step(); // her start
        player_->SetAttackMultiplier(1.0);
        player_->GetPartPosition(2, handX_, handY_);
        Played();
    }

    // The pictures the code shows, each touched by its whole picture.
    static void RegisterLobbedCharacters() {
        writers::CharacterSource weapon;
        // (x, y) of the picture's top-left from the sprite's position.
        const auto add = [](writers::CharacterSource& s, const std::u16string& name, int32_t x,
                            int32_t y, int32_t w, int32_t h, int images) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < images; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                writers::CharacterDefinitionSource d;
                d.attackRects[0] = {x, y, w, h};
                d.bodyRects[0] = d.attackRects[0];
                d.flags = 0x0B;
                s.definitions.push_back(d);
                s.pictures.push_back(Solid(w, h, 0xE0A040));
            }
            s.animations.push_back({name, numbers, {}});
        };
        add(weapon, u"木槌", -8, -8, 16, 16, 1);
        add(weapon, u"鉄のハンマー", -8, -8, 16, 16, 1);
        add(weapon, u"水風船", -8, -8, 16, 16, 4);
        add(weapon, u"水風船_水", -24, -32, 48, 32, kSplashImages);
        add(weapon, u"爆弾", -8, -8, 16, 16, 4);
        add(weapon, u"爆弾_爆発", -16, -16, 32, 32, 8);
        add(weapon, u"松明", -8, -8, 16, 16, 2);
        add(weapon, u"松明_発火", -8, -24, 16, 24, kFireImages);
        Reregister(u"weapon", weapon);
        writers::CharacterSource box;
        add(box, u"box", -8, -8, 16, 16, 1);
        add(box, u"bigbox", -60, -60, 120, 120, 1);
        add(box, u"wall", 0, -112, 16, 112, 1);
        Reregister(u"box", box);
        writers::CharacterSource facilities;
        add(facilities, u"木の枝", 0, -80, 16, 80, 1);
        Reregister(u"facilities", facilities);
    }

    // The character of that name read anew from a file of its own: the cache keeps the pictures
    // of a file name it has read once.
    static void Reregister(const std::u16string& name, const writers::CharacterSource& source) {
        const std::string file = ToUtf8(name) + "_lobbed.chr";
        std::string error;
        EXPECT_TRUE(writers::WriteCharacterFile(file, source, error)) << error;
        EXPECT_TRUE(SpriteCharacterRegistry::GetOrCreate(name).Read(FromUtf8(file)));
    }

    StruckEnemy* PutEnemy(double x, double y, const std::u16string& image = u"box") {
        auto* enemy = Add<StruckEnemy>(map_, x, y);
        enemy->SetCharacter(FindSpriteCharacter(u"box"));
        enemy->image = image;
        enemy->SetImage(image, 0);
        enemy->frame = &frame_;
        return enemy;
    }
    // A wall 16 wide and 112 tall standing on the ground, its left edge at x.
    WallBlock* PutWall(double x) {
        auto* wall = Add<WallBlock>(map_, x, kGround - 1);
        wall->SetCharacter(FindSpriteCharacter(u"box"));
        wall->SetImage(u"wall", 0);
        return wall;
    }

    // A frame, counted.
    void Advance(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            Step();
        }
    }

    static constexpr int kSplashImages = 6;
    static constexpr int kFireImages = 12;

protected:
    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
    int frame_ = 0;
};
