// The evil spirit's busiest frame on the sample data: the real game on the headless kit,
// unthrottled (its clock is virtual), loaded from the floor-8 boss-reach slot through the title.
// In the spirit's room three lightning columns fall from the ceiling on the heroine every 60
// frames, so three full columns always stand, and the spirit casts four curses every 8 frames
// besides its own attacks; she is healed every frame so that she stays on her feet. Timed from one
// frame to the next (update, hits, draw and present) over 300 frames. Usage:
// evil_spirit_frame_bench [DATA_DIR]
#include "FrameBudget.h"
#include "GameRun.h"

#include "characters/Heroine.h"
#include "enemies/EnemyEvilSpirit.h"
#include "enemies/EnemyEvilSpiritShots.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "scenes/EventTitle.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScanZ = 0x2C, kScanDown = 0xD0;
// The arena's rock reaches down to row 19: the spirit's own sources, 400 pixels above her, lie in
// it and flash at once, so the bench's stand just under it and their columns reach the floor.
constexpr double kSourceY = 20 * 16 + 8;
constexpr double kColumnSpacing = 60.0;

EnemyEvilSpirit* FindSpirit() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return nullptr;
    }
    std::vector<Sprite*> found;
    map->CollectSpritesByType(found, typeid(EnemyEvilSpirit), true, false);
    return found.empty() ? nullptr : static_cast<EnemyEvilSpirit*>(found.front());
}

template <class T> void AddAt(RefObj<T> made, double x, double y, double z) {
    made.Get()->SetX(x);
    made.Get()->SetY(y);
    made.Get()->SetZ(z);
    CurrentMap.Get()->AddSprite(made.template CopyAsBase<Sprite>());
}

// Three sources above her, as the spirit's lightning places them.
void ThreeColumns(const Heroine& her, double z) {
    for (int i = -1; i <= 1; ++i) {
        AddAt(RefObj<EnemyEvilSpirit::GenerateThunder>(new EnemyEvilSpirit::GenerateThunder),
              her.GetX() + i * kColumnSpacing, kSourceY, z);
    }
}

// Four curses from the spirit's hands, body and hip.
void FourCurses(EnemyEvilSpirit& spirit) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools) {
        return;
    }
    for (const int part : {1, 2, 3, 6}) {
        double x = 0.0, y = 0.0;
        spirit.GetPartPosition(part, x, y);
        RefObj<EnemyEvilSpirit::Curse> curse = pools->New<EnemyEvilSpirit::Curse>();
        curse.Get()->SetDirection(spirit.GetDirection());
        curse.Get()->SetCaster(&spirit);
        AddAt(std::move(curse), x, y, spirit.GetZ());
    }
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSettle = 90, kFrames = 300;
    const fs::path sample = argc > 1 ? fs::path(argv[1]) : fs::path(QM_SAMPLE_DATA);
    const fs::path slot = fs::path(QM_SAVES_DIR) / "d08boss_reach.dat";
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    int titleAt = -1, enteredAt = -1;
    size_t live = 0, segments = 0;
    const bool ended = bench::RunGame("evil_spirit_frame_bench", sample, 1000, [&](int frame) {
        const auto now = std::chrono::steady_clock::now();
        if (frame == 1) {
            std::error_code error;
            fs::copy_file(slot, "save00.dat", fs::copy_options::overwrite_existing, error);
            if (error) {
                std::fprintf(stderr, "evil_spirit_frame_bench: no slot %s\n", slot.c_str());
                return false;
            }
        }
        if (titleAt < 0 && dynamic_cast<EventTitle*>(CurrentScene)) {
            titleAt = frame;
        }
        Heroine* her = PlayerHeroine;
        if (enteredAt < 0) {
            // "続ける", "データ01", "ロード", each key held two frames.
            static const std::tuple<int, int> kPresses[] = {
                {41, kScanDown}, {47, kScanZ}, {60, kScanZ}, {75, kScanZ}};
            for (const auto& [at, scan] : kPresses) {
                if (titleAt >= 0 && frame == titleAt + at) {
                    kit::headless::SetKey(scan, true);
                } else if (titleAt >= 0 && frame == titleAt + at + 2) {
                    kit::headless::SetKey(scan, false);
                }
            }
            if (titleAt >= 0 && CurrentScenarioScene && !SceneChangePending && her) {
                enteredAt = frame;
            }
            return frame < 3000;
        }
        EnemyEvilSpirit* spirit = FindSpirit();
        if (!her || SceneChangePending || (!spirit && frame - enteredAt > 60)) {
            std::fprintf(stderr, "evil_spirit_frame_bench: the room was left at frame %d\n", frame);
            return false;
        }
        const int t = frame - enteredAt;
        her->SetHitPoints(her->GetMaxHitPoints());
        if (!spirit) {
            return true; // its generator makes it once the room is in view
        }
        if (t >= 30 && (t - 30) % 60 == 0) {
            ThreeColumns(*her, spirit->GetZ());
        }
        if (t >= 30 && t % 8 == 0) {
            FourCurses(*spirit);
        }
        if (t == kSettle + kFrames / 2) {
            live = CurrentMap.Get()->GetLiveList().size();
            std::vector<Sprite*> found;
            CurrentMap.Get()->CollectSpritesByType(found, typeid(EnemyEvilSpirit::Thunder), true,
                                                   false);
            segments = found.size();
        }
        if (t > kSettle) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = std::chrono::steady_clock::now();
        return t < kSettle + kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "evil_spirit_frame_bench: the game stopped after %zu timed frames\n",
                     times.size());
        return 1;
    }
    std::printf("%zu sprites live in the spirit's room, %zu of them lightning segments\n", live,
                segments);
    bench::Report("evil spirit frame", times, 33.3);
    return 0;
}
