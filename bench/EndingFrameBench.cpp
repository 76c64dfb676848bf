// The ending's busiest frame on the sample data: the real game on the headless kit, unthrottled
// (its clock is virtual), loaded from the slot beside the core of Frea's room after her fall.
// Zivoz touches the core and "EventEnding2" plays on the field; there the collapsing dungeon is
// kept over the whole screen (drawn at 2.0, a new one whenever the last has played out) while her
// figure runs with its caption and the cast roll's runner waits. Timed from one frame to the next
// (update, draw and present) over 300 frames. Usage: ending_frame_bench [DATA_DIR]
#include "FrameBudget.h"
#include "GameRun.h"
#include "SlotStart.h"

#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/BreakingDungeonImage.h"
#include "scenes/EndingMessage.h"
#include "scenes/EventEnding2.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScanV = 0x2F;

template <class T> size_t CountOnMap() {
    std::vector<Sprite*> found;
    CurrentMap.Get()->CollectSpritesByType(found, typeid(T), true, true);
    return found.size();
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSettle = 10, kFrames = 300;
    const fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    bench::SlotStart slot(fs::path(QM_SAVES_DIR) / "d10boss_defeated.dat");
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    int captionAt = -1;
    size_t live = 0;
    const bool ended = bench::RunGame("ending_frame_bench", sample, 1000, [&](int frame) {
        const auto now = std::chrono::steady_clock::now();
        const int t = slot.Step(frame);
        if (t == -2) {
            return false;
        }
        const bool ending = dynamic_cast<EventEnding2*>(CurrentScene) && !SceneChangePending;
        if (!ending) {
            // The check key on the core once she has stood there a second.
            kit::headless::SetKey(kScanV, t >= 60 && t < 62);
            return frame < 4000;
        }
        if (captionAt < 0) {
            if (CountOnMap<EndingMessage>() > 0) {
                captionAt = frame;
            }
            return frame < 4000;
        }
        if (CountOnMap<BreakingDungeonImage>() == 0) {
            RefObj<Sprite> image(new BreakingDungeonImage);
            CurrentMap.Get()->AddSprite(image);
        }
        const int s = frame - captionAt;
        if (s == kSettle + kFrames / 2) {
            live = CurrentMap.Get()->GetLiveList().size();
        }
        if (s > kSettle) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = std::chrono::steady_clock::now();
        return s < kSettle + kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "ending_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    std::printf("%zu sprites live in the ending\n", live);
    bench::Report("ending frame", times, 33.3);
    return 0;
}
