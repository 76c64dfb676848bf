// The cursor of a vertical menu, shared by the command and save/load windows: up and down move it
// one row at a press and, once the direction has been held long enough, every second frame; it
// stops at both ends.
#pragma once

#include <cstdint>

// Frame input bits of MenuInputWord that the menus read.
namespace MenuInput {
constexpr int32_t kDown = 1;
constexpr int32_t kUp = 8;
constexpr int32_t kDecide = 0x10;
constexpr int32_t kCancel = 0x20;
} // namespace MenuInput

class MenuCursor {
public:
    // One frame: moves cursor within [0, last] by the input word; last below 0 moves nothing.
    void Step(int32_t input, int32_t& cursor, int32_t last) {
        const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
        const bool moveAllowed = !moveLatch_ || repeatCounter_ > kRepeatDelay;
        if (up) {
            if (moveAllowed && cursor > 0) {
                --cursor;
            }
        } else if (down) {
            if (moveAllowed && cursor < last) {
                ++cursor;
            }
        }
        if (up || down) {
            if (++repeatCounter_ > kRepeatDelay + 1) {
                repeatCounter_ = kRepeatDelay;
            }
        } else {
            repeatCounter_ = 0;
        }
        moveLatch_ = up || down;
    }

private:
    // A held direction repeats every second frame once it has been held this long.
    static constexpr int32_t kRepeatDelay = 9;
    // Held at the start, so a key still down from before does not move the cursor at once.
    bool moveLatch_ = true;
    int32_t repeatCounter_ = 0;
};
