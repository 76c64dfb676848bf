// The title frame on the sample data: the real game on the headless kit (the play-test driver's
// way, unthrottled: its clock is virtual), timed from one frame to the next once the title's
// loading and opening fade are over. Usage: title_frame_bench [DATA_DIR]
#include "FrameBudget.h"
#include "GameRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    constexpr int kSettle = 120, kFrames = 300;
    const fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    const bool ended = bench::RunGame("title_frame_bench", sample, 0, [&](int frame) {
        auto now = std::chrono::steady_clock::now();
        if (frame > kSettle) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
        return frame < kSettle + kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "title_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    bench::Report("title frame", times, 1.0);
    return 0;
}
