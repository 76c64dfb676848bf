// The sprite group bits, by the values "SpriteGroupDefClass" names for the scripts. A sprite's
// group is an OR of them; hit checks and the map's searches match any shared bit.
#pragma once

#include <cstdint>

namespace SpriteGroup {
constexpr int32_t kHeroine = 1;
constexpr int32_t kHeroineDammage = 2;
constexpr int32_t kPartyMember = 4;
constexpr int32_t kMover = 8;
constexpr int32_t kInfo = 16;
constexpr int32_t kFacility = 32;
constexpr int32_t kWeapon = 64;
constexpr int32_t kEnemy = 128;
constexpr int32_t kEnemyDammage = 256;
constexpr int32_t kFlicker = 512;
constexpr int32_t kRidable = 1024;
constexpr int32_t kActionableInCommandMode = 2048;
constexpr int32_t kShot = 4096;
constexpr int32_t kAll = -1;
} // namespace SpriteGroup
