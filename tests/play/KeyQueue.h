// Key presses queued for coming frames and fed from a frame hook: each goes down on its frame and
// is held two frames.
#pragma once

#include "kit/headless.h"

#include <tuple>
#include <vector>

class KeyQueue {
public:
    void Press(int frame, int scan) {
        keys_.emplace_back(frame, scan, true);
        keys_.emplace_back(frame + 2, scan, false);
    }
    // Sets the keys due at this frame.
    void Feed(int frame) const {
        for (const auto& [at, scan, held] : keys_) {
            if (at == frame) {
                kit::headless::SetKey(scan, held);
            }
        }
    }

private:
    std::vector<std::tuple<int, int, bool>> keys_; // (frame, scan code, held)
};
