// The whole-game benchmarks' run: the real game on the headless kit (the play-test driver's way,
// unthrottled: its clock is virtual) in a temporary copy of the sample data, with a frame hook.
#pragma once

#include "BenchFolder.h"
#include "base/Log.h"
#include "framework/EventController.h"
#include "framework/WinMain.h"
#include "kit/headless.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace bench {

// Plays the game in a copy of the data folder, in a folder of the run's own, until the hook
// returns false; false when the data is missing or the game did not end normally. The copy is
// removed afterwards.
inline bool RunGame(const char* name, const std::filesystem::path& sample, uint32_t startMs,
                    std::function<bool(int frame)> hook) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A relative data folder is taken from the folder the run starts in.
    const fs::path from = fs::absolute(sample, ec);
    const BenchFolder dir(std::string("qm_") + name + "_", CurrentFolder::Enter);
    fs::copy(from, dir.Path(), fs::copy_options::recursive, ec);
    if (ec || !fs::exists(dir.Path() / "data")) {
        std::fprintf(stderr, "%s: no sample data in %s\n", name, sample.c_str());
        return false;
    }
    EventController::SetFrameHook(std::move(hook));
    struct Ended {};
    SetEndProcessHook([] { throw Ended(); });
    kit::headless::Use(startMs);
    int result = 0;
    try {
        result = WinMain();
    } catch (const Ended&) {
    }
    return result == 1;
}

} // namespace bench
