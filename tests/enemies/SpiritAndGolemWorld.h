// Small pictures of the poison vents, the evil spirit and the golem, with their animations' image
// counts and frame flags, and the rows of "敵情報" they read, for their tests.
#pragma once

#include "BossWorld.h"

#include <string>
#include <vector>

// Each row is in the escaped #define form that the enemy tables are read in: one field per \,
// pair.
const std::u16string kPoisonWallRow =
    u"#define\\:id\\=EnemyPoisonWall\\,lv\\=1\\,hp\\=1\\,attack_power\\=6\\,down_count\\=99";
// This row and kGolemRow name an action table in battle_cmd_key_name, so a test that loads them
// also has to supply a table under that key.
const std::u16string kSpiritRow =
    u"#define\\:id\\=EnemyEvilSpirit\\,hp\\=240\\,attack_power\\=20\\,down_count\\=99"
    u"\\,move_style\\=Air\\,battle_cmd_key_name\\=悪霊_行動表";
const std::u16string kGolemRow =
    u"#define\\:id\\=EnemyGolem\\,hp\\=200\\,attack_power\\=18\\,down_count\\=99"
    u"\\,battle_cmd_key_name\\=ゴーレム_行動表";

class SpiritAndGolemWorld : public EnemyWorld {
protected:
    // Clears both stores before the enemy world's own tear-down.
    void TearDown() override {
        BattleStore.Clear();
        CommonStore.Clear();
        EnemyWorld::TearDown();
    }

    static void RegisterSpiritAndGolemCharacters() {
        struct Anim {
            const char16_t* name;
            int images;
            std::vector<uint8_t> flags;
            SpriteRect rect;
            // Every picture is 8 high, and its width defaults to 8. Only the two lightning
            // animations pass 32.
            int pictureWidth = 8;
        };
        // For each image, the body and attack rectangles are both the animation's rect. Every part
        // point sits at the rect's centre except part 0, which sits at the middle of its top edge.
        // The picture's colour steps by 0x101010 with the image index i, so image 2 gets 0x604080
        // + 0x202020 = 0x8060A0.
        const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
            RegisterAnimations(
                character, anims, [](const Anim& a, int i, writers::CharacterDefinitionSource& d) {
                    d.bodyRects[0] = a.rect;
                    d.attackRects[0] = a.rect;
                    for (auto& part : d.partPoints) {
                        part = {a.rect.x + a.rect.width / 2, a.rect.y + a.rect.height / 2};
                    }
                    d.partPoints[0] = {a.rect.x + a.rect.width / 2, a.rect.y};
                    return EnemyWorld::Solid(a.pictureWidth, 8, 0x604080 + 0x101010 * i);
                });
        };
        // The vent stands on y 0, 96 wide and 32 high. The left-facing vent uses the same box
        // moved 80 to the left.
        const SpriteRect vent{0, -32, 96, 32};
        const SpriteRect small{-4, -4, 8, 8};
        make(u"poison_wall", {{u"毒噴出孔(右向き)", 10, {}, vent},
                              {u"毒噴出孔(左向き)", 10, {}, {-80, -32, 96, 32}},
                              {u"毒霧", 6, {}, {0, -12, 48, 24}},
                              {u"毒効果", 3, {}, small}});
        const SpriteRect spirit{-20, -60, 40, 60};
        // Each flag list, where one is given, has one entry per image: 8 entries for the 8 images
        // of this animation.
        make(u"evil_spirit", {{u"待機", 4, {}, spirit},
                              {u"手を上げる", 8, {0, 1, 0, 2, 3, 4, 0, 0}, spirit},
                              {u"呪い", 4, {}, {-8, -8, 16, 16}},
                              {u"魔力", 4, {}, small},
                              {u"雷発生源", 1, {}, small},
                              {u"雷", 3, {}, {-6, 0, 12, 32}, 32},
                              {u"雷(打ち消し)", 2, {}, {-6, 0, 12, 32}, 32},
                              {u"雷地面", 3, {}, small}});
        const SpriteRect golem{-24, -56, 48, 56};
        make(u"golem", {{u"待機", 2, {}, golem},
                        {u"移動", 4, {0, 1, 0, 1}, golem},
                        {u"攻撃1", 4, {0, 0, 1, 0}, golem},
                        {u"攻撃2", 4, {0, 0, 1, 0}, golem},
                        {u"攻撃3", 4, {0, 0, 1, 0}, {-24, -56, 72, 56}},
                        {u"ダメージ", 1, {}, golem},
                        {u"壁", 6, {0, 1, 2, 2, 1, 0}, {-12, -40, 24, 40}},
                        {u"岩石", 2, {}, {-8, -8, 16, 16}},
                        {u"破片", 1, {}, small},
                        {u"石針", 1, {}, small}});
    }
};
