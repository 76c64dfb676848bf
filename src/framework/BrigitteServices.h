// Brigitte's wand and fire balls, for her boss form among the enemies; the party member's
// classes (characters/) define these.
#pragma once

#include "base/RefObj.h"

#include <cstdint>

class Sprite;

// The fire ball's direction codes.
namespace BrigitteBall {
inline constexpr int32_t kRight = 1;
inline constexpr int32_t kLeft = 3;
inline constexpr int32_t kDownRight = 4;
inline constexpr int32_t kDownLeft = 5;
} // namespace BrigitteBall

// A new wand held by holder, not yet on a map.
RefObj<Sprite> MakeBrigitteWand(Sprite& holder);
// A fire ball from the scene's pool, thrown from the wand at the sprite groups of targetMask in
// the direction of the code and added to the current map; false when no pool gave one.
bool ThrowBrigitteFireBall(Sprite& wand, int32_t directionCode, int32_t targetMask);
