// Small pictures of the dancing sword, the mage, the sacred armour and the wall blaster, with
// their animations' image counts, frame flags and part points, for their tests.
#pragma once

#include "BossWorld.h"

#include <array>
#include <string>
#include <vector>

// Each call of make registers one character. RegisterAnimations calls the lambda once per image
// with that image's index i. The lambda sets the animation's rectangle as both the body and the
// first attack rectangle and copies the seven part points in order. It returns an 8 x 8 picture
// whose colour steps by 0x101010 per image, e.g. 0x608040, 0x709050 and 0x80A060 for images 0 to
// 2.
inline void RegisterArmouryCharacters() {
    using Parts = std::array<SpritePoint, 7>;
    struct Anim {
        const char16_t* name;
        int images;
        // This is either empty or has one entry per image, e.g. six for the mage's 攻撃. When adding
        // flags, keep the count equal to images.
        std::vector<uint8_t> flags;
        SpriteRect rect;
        Parts parts;
    };
    const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
        EnemyWorld::RegisterAnimations(
            character, anims, [](const Anim& a, int i, writers::CharacterDefinitionSource& d) {
                d.bodyRects[0] = a.rect;
                d.attackRects[0] = a.rect;
                for (size_t p = 0; p < d.partPoints.size(); ++p) {
                    d.partPoints[p] = a.parts[p];
                }
                return EnemyWorld::Solid(8, 8, 0x608040 + 0x101010 * i);
            });
    };
    // head, body, rhand, lhand, rfoot, lfoot, hip
    const Parts blade{{{20, 0}, {0, 0}, {18, 0}, {6, 0}, {-6, 0}, {-18, 0}, {-20, 0}}};
    // The sword is centred on the position: 48 wide from x -24 to 24, and 8 tall from y -4 to 4.
    const SpriteRect sword{-24, -4, 48, 8};
    make(u"dancing_sword", {{u"待機", 1, {}, sword, blade},
                            {u"回転", 4, {}, sword, blade},
                            {u"回転2", 4, {}, sword, blade},
                            {u"ダメージ", 1, {}, sword, blade}});
    const Parts robe{{{0, -36}, {0, -20}, {14, -24}, {-8, -22}, {4, -2}, {-4, -2}, {0, -14}}};
    // All seven points sit at the position; the small effect animations use it.
    const Parts centre{};
    // The mage is 24 x 40 and stands on the position, with its top at y -40.
    const SpriteRect mage{-12, -40, 24, 40};
    make(u"mage", {{u"登場", 4, {}, mage, robe},
                   {u"待機", 1, {}, mage, robe},
                   {u"攻撃", 6, {0, 1, 0, 0, 2, 0}, mage, robe},
                   {u"風の魔法1", 3, {}, {-4, -4, 8, 8}, centre},
                   {u"風の魔法2", 2, {}, {-8, -8, 16, 16}, centre}});
    const Parts lance{{{0, -50}, {0, -30}, {-10, -30}, {18, -30}, {6, -2}, {-6, -2}, {0, -22}}};
    const SpriteRect armor{-16, -56, 32, 56};
    make(u"sacred_armor", {{u"待機", 1, {}, armor, lance},
                           {u"移動", 4, {}, armor, lance},
                           {u"突き", 5, {0, 0, 1, 0, 0}, armor, lance},
                           {u"斬り", 5, {0, 0, 1, 0, 0}, armor, lance},
                           {u"飛び突き1", 3, {}, armor, lance},
                           {u"飛び突き2", 4, {0, 1, 0, 0}, armor, lance},
                           {u"突きエフェクト", 3, {}, {-6, -6, 12, 12}, centre},
                           {u"衝撃波", 1, {}, {-12, -32, 24, 32}, centre}});
    const Parts muzzle{{{16, 0}, {8, 0}, {16, 0}, {12, -6}, {12, 6}, {4, 0}, {0, 0}}};
    // The flame's tips lie 20 to 80 pixels along it; its picture reaches 100.
    const Parts tips{{{0, 0}, {50, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {0, 0}}};
    // The flame begins at the blaster's position instead of centring on it, and is 16 px tall from
    // y -8 to 8.
    const SpriteRect flame{0, -8, 100, 16};
    make(u"wall_blaster", {{u"待機", 1, {}, {0, -8, 16, 16}, muzzle},
                           {u"口を開く", 6, {0, 0, 0, 1, 0, 0}, {0, -8, 16, 16}, muzzle},
                           {u"炎", 6, {0, 1, 1, 1, 1, 0}, flame, tips}});
    make(u"weapon", {{u"独立判定", 1, {}, {-6, -6, 12, 12}, centre}});
}
