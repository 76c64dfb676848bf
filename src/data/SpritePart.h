// The seven part points of a sprite definition, by the index a character file stores them
// under; "SpritePartsNameDefClass" names them for the scripts.
#pragma once

#include <cstdint>

namespace SpritePart {
constexpr int32_t kHead = 0;
constexpr int32_t kBody = 1;
constexpr int32_t kRhand = 2;
constexpr int32_t kLhand = 3;
constexpr int32_t kRfoot = 4;
constexpr int32_t kLfoot = 5;
constexpr int32_t kHip = 6;
} // namespace SpritePart
