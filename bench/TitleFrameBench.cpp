// The title frame on the sample data: the real game on the headless kit (the play-test driver's
// way, unthrottled: its clock is virtual), timed from one frame to the next once the title's
// loading and opening fade are over. Usage: title_frame_bench [DATA_DIR]
#include "FrameBudget.h"

#include "base/Log.h"
#include "framework/EventController.h"
#include "framework/WinMain.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    constexpr int kSettle = 120, kFrames = 300;
    fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    fs::path dir = fs::temp_directory_path() / ("qm_title_bench_" + std::to_string(getpid()));
    std::error_code ec;
    fs::copy(sample, dir, fs::copy_options::recursive, ec);
    if (ec || !fs::exists(dir / "data")) {
        std::fprintf(stderr, "title_frame_bench: no sample data in %s\n", sample.c_str());
        return 1;
    }
    fs::current_path(dir);

    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    EventController::SetFrameHook([&](int frame) {
        auto now = std::chrono::steady_clock::now();
        if (frame > kSettle) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
        return frame < kSettle + kFrames;
    });
    struct Ended {};
    SetEndProcessHook([] { throw Ended(); });
    kit::headless::Use(0);
    int result = 0;
    try {
        result = WinMain();
    } catch (const Ended&) {
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir, ec);
    if (result != 1 || times.size() != kFrames) {
        std::fprintf(stderr, "title_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    bench::Report("title frame", times, 1.0);
    return 0;
}
