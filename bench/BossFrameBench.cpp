// The bosses' busiest frames: the real game on the headless kit, unthrottled (its clock is
// virtual), loaded from a boss-reach slot with Zivoz untouchable in the room.
//  machine: in floor 9's boss room the battle machine fires its laser without pause, launches a
//  missile every 24 frames (each ends in a chain of blasts where it lands) and goes through its
//  death chain of 20 blasts every 20 frames, so the blasts of both overlap the beams.
//  frea: in floor 10's boss room Frea casts her fire storm without pause.
// 300 frames are timed from one frame to the next (update, hits, draw and present).
// Usage: boss_frame_bench machine|frea [DATA_DIR [SLOT]]
#include "FrameBudget.h"
#include "GameRun.h"
#include "SlotStart.h"

#include "characters/Heroine.h"
#include "enemies/BossFrea.h"
#include "enemies/BossFreaShots.h"
#include "enemies/EnemyBattleMachine.h"
#include "enemies/EnemyBattleMachineShots.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Left of the bosses' chips (columns 34 and 36), near enough for their generators.
constexpr double kStandX = 24 * 16 + 8;
constexpr double kMissileSpeed = 15.0;
constexpr int kMissileEvery = 24;

template <class T> T* FirstOnMap() {
    std::vector<Sprite*> found;
    CurrentMap.Get()->CollectSpritesByType(found, typeid(T), true, false);
    for (Sprite* sprite : found) {
        if (!sprite->IsRemoved()) {
            return static_cast<T*>(sprite);
        }
    }
    return nullptr;
}

template <class T> size_t CountOnMap() {
    std::vector<Sprite*> found;
    CurrentMap.Get()->CollectSpritesByType(found, typeid(T), true, false);
    return found.size();
}

size_t LiveSprites() {
    size_t live = 0;
    for (const SpriteBox& box : CurrentMap.Get()->GetLiveList()) {
        live += box.handle.Get() ? 1 : 0;
    }
    return live;
}

// One frame of the machine's load; false while it is not yet fighting.
bool DriveMachine(int t) {
    auto* machine = FirstOnMap<EnemyBattleMachine>();
    if (!machine || machine->GetMode() != EnemyBase::Move) {
        return false;
    }
    if (machine->GetAction() != u"LaserAttack") {
        machine->StartAction(u"LaserAttack");
    }
    if (t % kMissileEvery == 0) {
        machine->LaunchMissile(kMissileSpeed);
    }
    if (t % EnemyBattleMachine::BombBlastGenerator::kBlasts == 0) {
        // The chain its death leaves, at its feet.
        RefObj<EnemyBattleMachine::BombBlastGenerator> chain(
            new EnemyBattleMachine::BombBlastGenerator);
        chain.Get()->SetX(machine->GetX());
        chain.Get()->SetY(machine->GetY());
        chain.Get()->SetZ(machine->GetZ());
        CurrentMap.Get()->AddSprite(chain.CopyAsBase<Sprite>());
    }
    return true;
}

bool DriveFrea(int) {
    auto* frea = FirstOnMap<BossFrea>();
    if (!frea || frea->GetMode() != EnemyBase::Move) {
        return false;
    }
    if (frea->GetAction() != u"FireStorm") {
        frea->StartAction(u"FireStorm");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kSettle = 60, kFrames = 300;
    const bool machine = argc > 1 && std::strcmp(argv[1], "machine") == 0;
    if (argc < 2 || (!machine && std::strcmp(argv[1], "frea") != 0)) {
        std::fprintf(stderr, "usage: boss_frame_bench machine|frea [DATA_DIR [SLOT]]\n");
        return 2;
    }
    const fs::path sample = argc > 2 ? fs::path(argv[2]) : fs::path(QM_SAMPLE_DATA);
    const char* defaultSlot = machine ? "d09boss_reach.dat" : "d10boss_reach.dat";
    bench::SlotStart slot(argc > 3 ? fs::path(argv[3]) : fs::path(QM_SAVES_DIR) / defaultSlot);
    const std::string name = std::string("boss_frame_bench_") + argv[1];
    std::vector<double> times;
    auto last = std::chrono::steady_clock::now();
    int fightAt = -1;
    size_t sprites = 0;
    std::string shots;
    const bool ended = bench::RunGame(name.c_str(), sample, 1000, [&](int frame) {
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
        const bool fighting = machine ? DriveMachine(t) : DriveFrea(t);
        if (fightAt < 0) {
            if (fighting) {
                fightAt = t;
            }
            return t < 1000;
        }
        const int timed = t - fightAt - kSettle;
        if (timed > 0) {
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        if (timed == kFrames / 2) {
            sprites = LiveSprites();
            shots = machine ? std::to_string(CountOnMap<EnemyBattleMachine::FireBlast>()) +
                                  " blasts, " +
                                  std::to_string(CountOnMap<EnemyBattleMachine::LaserEntity>()) +
                                  " beams, " +
                                  std::to_string(CountOnMap<EnemyBattleMachine::MissileEntity>()) +
                                  " missiles"
                            : std::to_string(CountOnMap<BossFrea::FireRain>()) + " flames";
        }
        last = std::chrono::steady_clock::now();
        return timed < kFrames;
    });
    if (!ended || times.size() != kFrames) {
        std::fprintf(stderr, "%s: the game stopped after %zu timed frames\n", name.c_str(),
                     times.size());
        return 1;
    }
    std::printf("%zu sprites live on the boss room's map (%s)\n", sprites, shots.c_str());
    bench::Report(machine ? "machine's laser, missiles and blasts frame"
                          : "Frea's fire storm frame",
                  times, 33.3);
    return 0;
}
