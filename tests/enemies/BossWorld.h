// Small pictures of Frea and the battle machine, with their animations' image counts and frame
// flags, for the bosses' tests.
#pragma once

#include "EnemyWorld.h"

#include <string>
#include <vector>

// A floor on rows 20 and 21 under a tall open room, width cells wide.
inline std::vector<std::string> OpenRoom(int width) {
    // Example: OpenRoom(80) gives 22 rows of 80 '.' cells, of which the last two become solid.
    std::vector<std::string> rows(22, std::string(static_cast<size_t>(width), '.'));
    rows[20] = rows[21] = std::string(static_cast<size_t>(width), '#');
    return rows;
}

// Registers the characters "frea", "battle_machine" and "weapon". Each Anim entry gives an image
// count, a flag list that is either empty or has one flag per image, and the rectangle used as
// body and attack area.
inline void RegisterBossCharacters() {
    struct Anim {
        const char16_t* name;
        int images;
        std::vector<uint8_t> flags;
        SpriteRect rect;
    };
    // For each image i of an animation, the callback uses the animation's rectangle for both the
    // body and the attack area, and puts every part point at the centre of that rectangle. It
    // returns an 8 x 8 solid picture whose colour shifts with i, so the images of an animation
    // differ.
    const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
        EnemyWorld::RegisterAnimations(
            character, anims, [](const Anim& a, int i, writers::CharacterDefinitionSource& d) {
                d.bodyRects[0] = a.rect;
                d.attackRects[0] = a.rect;
                for (auto& part : d.partPoints) {
                    // Example: frea's {-16, -56, 32, 56} puts every part at (0, -28), halfway up a
                    // body that ends at the anchor.
                    part = {a.rect.x + a.rect.width / 2, a.rect.y + a.rect.height / 2};
                }
                return EnemyWorld::Solid(8, 8, 0x804020 + 0x101010 * i);
            });
    };
    // Spans x from -16 to 16 and y from -56 to 0, so the body stands on its anchor point.
    const SpriteRect frea{-16, -56, 32, 56};
    const SpriteRect flame{-6, -6, 12, 12};
    make(u"frea", {{u"立ち", 4, {}, frea},
                   {u"ランダム移動", 4, {}, frea},
                   {u"火炎爪攻撃", 5, {0, 0, 1, 0, 0}, frea},
                   {u"火炎雨攻撃", 6, {0, 0, 1, 1, 0, 0}, frea},
                   {u"火炎嵐攻撃", 6, {0, 0, 1, 1, 1, 0}, frea},
                   {u"火炎吐息攻撃", 6, {0, 1, 2, 3, 0, 0}, frea},
                   {u"ダメージ", 2, {}, frea},
                   {u"火炎爪", 6, {0, 1, 1, 1, 0, 0}, {-20, -24, 40, 48}},
                   {u"火炎弾", 2, {}, flame},
                   {u"火炎弾_炸裂", 5, {}, {-20, -32, 40, 32}},
                   {u"火炎弾_地面", 4, {}, {-8, -12, 16, 12}}});
    const SpriteRect machine{-32, -64, 64, 64};
    make(u"battle_machine", {{u"待機", 2, {}, machine},
                             {u"ロケットパンチ", 6, {0, 1, 0, 0, 0, 0}, machine},
                             {u"ミサイル発射", 6, {0, 1, 2, 3, 4, 5}, machine},
                             {u"レーザー発射", 6, {0, 0, 1, 0, 0, 0}, machine},
                             {u"移動", 4, {}, machine},
                             {u"ミサイル", 2, {}, {-8, -4, 16, 8}},
                             {u"レーザー光", 4, {0, 1, 0, 0}, flame},
                             {u"レーザー本体", 1, {}, {0, -3, 64, 6}},
                             {u"レーザーヒット", 2, {}, flame}});
    make(u"weapon", {{u"爆弾_爆発", 6, {}, {-16, -16, 32, 32}}, {u"独立判定", 1, {}, flame}});
}
