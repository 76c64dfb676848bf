// The cursor of a menu, shared by the command, save/load, item and shop windows: a direction moves
// it one place at a press and, once held long enough, every second frame; it stops at the ends.
#pragma once

#include <cstdint>

// Frame input bits of MenuInputWord that the menus read.
namespace MenuInput {
constexpr int32_t kDown = 1;
constexpr int32_t kLeft = 2;
constexpr int32_t kRight = 4;
constexpr int32_t kUp = 8;
constexpr int32_t kDecide = 0x10;
constexpr int32_t kCancel = 0x20;
} // namespace MenuInput

class MenuCursor {
public:
    // One frame: moves cursor within [0, last] by the input word; last below 0 moves nothing.
    void Step(int32_t input, int32_t& cursor, int32_t last) {
        const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
        if (Moves(up || down)) {
            StepAxis(up, down, cursor, last);
        }
    }
    // One frame of a grid: up and down move the row within [0, lastRow], left and right the
    // column within [0, lastColumn], both in the same frame when held together.
    void Step(int32_t input, int32_t& row, int32_t lastRow, int32_t& column, int32_t lastColumn) {
        const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
        const bool left = (input & MenuInput::kLeft) != 0, right = (input & MenuInput::kRight) != 0;
        if (Moves(up || down || left || right)) {
            StepAxis(up, down, row, lastRow);
            StepAxis(left, right, column, lastColumn);
        }
    }

    // Whether a direction held this frame moves the cursor, for a menu that moves its own way;
    // counts how long it has been held.
    bool Moves(bool held) {
        const bool allowed = !moveLatch_ || repeatCounter_ > kRepeatDelay;
        if (held) {
            if (++repeatCounter_ > kRepeatDelay + 1) {
                repeatCounter_ = kRepeatDelay;
            }
        } else {
            repeatCounter_ = 0;
        }
        moveLatch_ = held;
        return held && allowed;
    }

private:
    // A held direction repeats every second frame once it has been held this long.
    static constexpr int32_t kRepeatDelay = 9;

    // Toward 0 wins when both directions are held.
    static void StepAxis(bool lower, bool higher, int32_t& cursor, int32_t last) {
        if (lower) {
            if (cursor > 0) {
                --cursor;
            }
        } else if (higher && cursor < last) {
            ++cursor;
        }
    }

    // Held at the start, so a key still down from before does not move the cursor at once.
    bool moveLatch_ = true;
    int32_t repeatCounter_ = 0;
};
