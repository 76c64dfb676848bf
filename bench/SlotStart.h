// For the whole-game benchmarks that start from a test save slot: the slot is copied into the
// run's folder as "save00.dat" on the first frame, and the title's menu is driven as a player
// loads it ("続ける", "データ01", "ロード").
#pragma once

#include "characters/Heroine.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "scenes/EventTitle.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace bench {

class SlotStart {
public:
    explicit SlotStart(std::filesystem::path slot) : slot_(std::move(slot)) {}

    // Call from the frame hook on every frame: the frames since the loaded scene's player came on
    // stage, -1 before, -2 when the slot could not be copied.
    int Step(int frame) {
        if (!copied_) {
            copied_ = true;
            std::error_code error;
            std::filesystem::copy_file(slot_, "save00.dat",
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) {
                std::fprintf(stderr, "no test save slot %s\n", slot_.c_str());
                failed_ = true;
            }
        }
        if (failed_) {
            return -2;
        }
        if (titleAt_ < 0 && dynamic_cast<EventTitle*>(CurrentScene)) {
            titleAt_ = frame;
        }
        if (titleAt_ >= 0 && enteredAt_ < 0) {
            // Down to "続ける", then Z three times; each key held two frames.
            constexpr int kScanZ = 0x2C, kScanDown = 0xD0;
            const struct {
                int at, scan;
            } presses[] = {{41, kScanDown}, {47, kScanZ}, {60, kScanZ}, {75, kScanZ}};
            for (const auto& press : presses) {
                if (frame == titleAt_ + press.at) {
                    kit::headless::SetKey(press.scan, true);
                } else if (frame == titleAt_ + press.at + 2) {
                    kit::headless::SetKey(press.scan, false);
                }
            }
        }
        if (enteredAt_ < 0 && titleAt_ >= 0 && CurrentScenarioScene && !SceneChangePending &&
            PlayerHeroine) {
            enteredAt_ = frame;
        }
        return enteredAt_ < 0 ? -1 : frame - enteredAt_;
    }

private:
    std::filesystem::path slot_;
    bool copied_ = false, failed_ = false;
    int titleAt_ = -1, enteredAt_ = -1;
};

} // namespace bench
