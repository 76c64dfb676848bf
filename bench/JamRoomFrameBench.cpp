// The jam room of floor 8 at its fullest: the real game on the headless kit, unthrottled (its
// clock is virtual), loaded from the floor's entry slot. Zivoz stands in the room, untouchable,
// and every jam with splits left is hit until the creator's jam has split into its whole family
// of 32; each jam's meter is kept shown. Then 300 frames are timed from one frame to the next
// (update, hits, draw and present) while the jams leap at her.
// Usage: jam_room_frame_bench [DATA_DIR [SLOT]]
#include "FrameBudget.h"
#include "GameRun.h"
#include "SlotStart.h"

#include "characters/Heroine.h"
#include "enemies/EnemyLivingJam.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/EnemyHpMeter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kJams = 32;
// Left of the jam's chip (column 32), within its waking distance.
constexpr double kStandX = 28 * 16 + 8;

std::vector<EnemyLivingJam*> Jams() {
    std::vector<Sprite*> found;
    CurrentMap.Get()->CollectSpritesByType(found, typeid(EnemyLivingJam), true, false);
    std::vector<EnemyLivingJam*> jams;
    for (Sprite* sprite : found) {
        auto* jam = static_cast<EnemyLivingJam*>(sprite);
        if (!jam->IsRemoved() && !jam->IsDefeated()) {
            jams.push_back(jam);
        }
    }
    return jams;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSettle = 30, kFrames = 300, kSplitFrames = 600;
    const fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    bench::SlotStart slot(argc > 2 ? fs::path(argv[2]) : fs::path(QM_SAVES_DIR) / "d08_entry.dat");
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    int fullAt = -1;
    size_t jamsAtEnd = 0;
    const bool ended = bench::RunGame("jam_room_frame_bench", sample, 1000, [&](int frame) {
        const auto now = std::chrono::steady_clock::now();
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t == -2) {
            return false;
        }
        if (t < 0 || !h) {
            return frame < 3000;
        }
        h->SetInvincibleCount(60);
        if (t < 60) {
            h->SetX(kStandX);
            return true;
        }
        const std::vector<EnemyLivingJam*> jams = Jams();
        if (fullAt < 0) {
            if (jams.size() >= kJams) {
                fullAt = t;
            } else if (t > 60 + kSplitFrames) {
                std::fprintf(stderr, "jam_room_frame_bench: only %zu jams after %d frames\n",
                             jams.size(), kSplitFrames);
                return false;
            }
            // A light hit on each jam that can still split, as a knife's would.
            for (EnemyLivingJam* jam : jams) {
                if (jam->GetSplitsLeft() > 0 && jam->GetMode() == EnemyBase::Move &&
                    jam->GetInvincibleCount() == 0) {
                    jam->OnDammaged(h, 1);
                }
            }
        }
        for (EnemyLivingJam* jam : jams) {
            if (EnemyHpMeter* meter = jam->GetHpMeter()) {
                meter->SetVisible(true);
                meter->ResetShowCounter();
            }
        }
        if (fullAt < 0) {
            return true;
        }
        const int timed = t - fullAt - kSettle;
        if (timed > 0) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        if (timed == kFrames / 2) {
            jamsAtEnd = jams.size();
        }
        last = std::chrono::steady_clock::now();
        return timed < kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "jam_room_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    std::printf("%zu living jams with their meters in the room\n", jamsAtEnd);
    bench::Report("jam room frame", times, 33.3);
    return 0;
}
