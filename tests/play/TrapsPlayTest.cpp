// Play tests of the dungeon's walls, traps and moving blocks on the sample data, each from a test
// slot loaded as a player loads it. On floor 2 Zivoz walks right from the entry: a fire jet burns
// her, a falling block drops before her and shatters, and she falls into the pit onto its needles.
// At the bottom of floor 2's lift shaft she breaks the cracked wall with three wooden-hammer
// throws. On floor 3 she works the lever, whose balloon sets D03_LiftOn and starts the lift, steps
// off the walkway onto it and rides it up. The screenshots are kept with QM_PLAY_SHOTS.
#include "../framework/TempDir.h"
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "enemies/BreakableBlock.h"
#include "enemies/EnemyDarkHand.h"
#include "enemies/EnemyFallingBlock.h"
#include "enemies/EnemyFireJet.h"
#include "enemies/EnemyFlyingBlock.h"
#include "enemies/EnemyNeedle.h"
#include "enemies/EnemySpider.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "items/ItemCoin.h"
#include "kit/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The pit of dungeon_b: columns 57 to 60, its floor under walkway row 36.
constexpr double kPitLeft = 57 * 16, kPitRight = 61 * 16, kPitFloorY = 37 * 16 - 1;

class TrapsPlay : public SlotPlay {
protected:
    // How often the named effect was started since the last call.
    static int Plays(const char16_t* name) {
        const Sound* sound = SETable.Get(name);
        int count = 0;
        for (const std::string& line : kit::headless::TakeSoundLog()) {
            int handle = 0;
            if (sound && std::sscanf(line.c_str(), "play %d", &handle) == 1 &&
                handle == sound->GetHandle()) {
                ++count;
            }
        }
        return count;
    }
    static bool FlagOn(const char16_t* name) {
        return GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))] == 1;
    }
    static void Run() {
        kit::headless::Use(1000);
        EXPECT_EQ(WinMain(), 1);
    }
};

TEST_F(TrapsPlay, OnFloorTwoAJetBurnsABlockShattersBeforeHerAndTheNeedlesHurtHer) {
    ASSERT_TRUE(SlotLoad::CopySlot("d02_entry"));
    SlotLoad slot;
    int jets = 0, needles = 0, blocksAtStart = -1;
    int burnedAt = -1, fellAt = -1, shatteredAt = -1, pitAt = -1, needleHitAt = -1;
    double lastHp = 0, hpInPit = 0, lastX = 0;
    int jumpUntil = -1;
    int rockBreaks = 0;
    EnemyFallingBlock* falling = nullptr;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 2000;
        }
        if (t == 60) {
            jets = static_cast<int>(AllOnMap<EnemyFireJet>().size());
            blocksAtStart = static_cast<int>(AllOnMap<EnemyFallingBlock>().size());
            lastHp = h->GetHitPoints();
            Shot("d02_1_entry.png");
            kit::headless::RecordSoundLog();
        }
        if (t < 60) {
            return true;
        }
        // This run is about the traps: the floor's dark hands and spiders are taken off as they
        // come, so they do not knock her back before the pit.
        for (Sprite* dweller : AllOnMap<EnemyDarkHand>()) {
            CurrentMap.Get()->RemoveSprite(dweller);
        }
        for (Sprite* dweller : AllOnMap<EnemySpider>()) {
            CurrentMap.Get()->RemoveSprite(dweller);
        }
        kit::headless::SetKey(kScanRight, pitAt < 0);
        // In the pit she walks back left over the needles.
        kit::headless::SetKey(kScanLeft, pitAt >= 0 && needleHitAt < 0);
        // A step face stops her: she jumps, as a player would.
        if (pitAt < 0 && jumpUntil < t && h->GetX() == lastX &&
            h->GetActionMode() <= Heroine::kMove) {
            jumpUntil = t + 2;
        }
        kit::headless::SetKey(kScanX, t < jumpUntil);
        lastX = h->GetX();
        rockBreaks += Plays(u"rock_break");
        const double hp = h->GetHitPoints();
        if (burnedAt < 0 && hp < lastHp && h->GetX() < 26 * 16) {
            burnedAt = t;
            Shot("d02_2_fire_jet.png");
        }
        if (!falling) {
            for (EnemyFallingBlock* block : AllOnMap<EnemyFallingBlock>()) {
                if (block->IsFalling()) {
                    falling = block;
                    fellAt = t;
                }
            }
        }
        if (falling && shatteredAt < 0) {
            if (falling->IsRemoved()) {
                shatteredAt = t;
            } else if (t == fellAt + 5) {
                Shot("d02_3_falling.png");
            }
        }
        // The fragments show from the frame after.
        if (shatteredAt > 0 && t == shatteredAt + 3) {
            Shot("d02_4_shattered.png");
        }
        if (pitAt < 0 && h->GetX() > kPitLeft && h->GetX() < kPitRight && h->GetY() == kPitFloorY) {
            pitAt = t;
            hpInPit = hp;
            needles = static_cast<int>(AllOnMap<EnemyNeedle>().size());
        }
        if (pitAt >= 0 && needleHitAt < 0 && hp < hpInPit) {
            needleHitAt = t;
        }
        // Once the camera has followed her down.
        if (needleHitAt > 0 && t == needleHitAt + 20) {
            Shot("d02_5_needle.png");
            return false;
        }
        lastHp = hp;
        return t < 700;
    });
    Run();
    EXPECT_EQ(jets, 2);
    EXPECT_EQ(blocksAtStart, 2);
    EXPECT_GT(burnedAt, 0) << "a fire jet burned her";
    ASSERT_GT(fellAt, 0) << "a falling block dropped";
    ASSERT_GT(shatteredAt, fellAt) << "and shattered";
    EXPECT_GE(rockBreaks, 1);
    ASSERT_GT(pitAt, 0) << "she reached the pit";
    EXPECT_EQ(needles, 3);
    EXPECT_GT(needleHitAt, pitAt) << "the needles hurt her";
    ExpectNoErrorLine();
}

TEST_F(TrapsPlay, OnFloorTwoThreeHammerThrowsBreakTheCrackedWall) {
    ASSERT_TRUE(SlotLoad::CopySlot("d02_wall"));
    SlotLoad slot;
    BreakableBlock* wall = nullptr;
    std::vector<double> hps;
    int burstAt = -1, fragments = 0, coins = 0, rockBreaks = 0, experience = -1, after = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 2000;
        }
        if (t == 60) {
            const auto walls = AllOnMap<BreakableBlock>();
            if (!walls.empty()) {
                wall = walls.front();
                hps.push_back(wall->GetHp());
            }
            experience = h->GetExperience();
            Shot("d02_6_wall.png");
            kit::headless::RecordSoundLog();
        }
        if (t < 60 || !wall) {
            return t < 60;
        }
        rockBreaks += Plays(u"rock_break");
        if (burstAt < 0) {
            if (wall->IsRemoved()) {
                burstAt = t;
                fragments =
                    static_cast<int>(AllOnMap<BreakableBlock::BreakableBlockFragment>().size());
                coins = static_cast<int>(AllOnMap<ItemCoin::CoinEntity>().size());
                after = h->GetExperience();
                Shot("d02_8_burst.png");
                return true;
            }
            if (wall->GetHp() != hps.back()) {
                hps.push_back(wall->GetHp());
                if (hps.size() == 2) {
                    Shot("d02_7_cracked.png");
                }
            }
            // The attack key held: a new throw once one has ended.
            if (h->GetActionMode() == Heroine::kStand) {
                h->SetActionMode(Heroine::kStandAttack);
                h->SetFirstFrame(true);
            }
        }
        if (burstAt > 0 && t == burstAt + 30) {
            Shot("d02_9_open.png");
            return false;
        }
        return t < 400;
    });
    Run();
    ASSERT_NE(wall, nullptr) << "the wall stands at the alcove's mouth";
    EXPECT_EQ(hps, (std::vector<double>{3, 2, 1})) << "one hit a throw";
    ASSERT_GT(burstAt, 0) << "the third throw broke it";
    EXPECT_EQ(fragments, 140);
    EXPECT_EQ(coins, 1 + 2) << "drop_coin plus the floor";
    EXPECT_EQ(rockBreaks, 1);
    EXPECT_EQ(after, experience) << "no experience for a wall";
    ExpectNoErrorLine();
}

TEST_F(TrapsPlay, OnFloorThreeTheLeverStartsTheLiftAndSheRidesItUp) {
    ASSERT_TRUE(SlotLoad::CopySlot("d03_lever"));
    SlotLoad slot;
    EnemyFlyingBlock* lift = nullptr;
    bool flagBefore = true, flagAfter = false, movingBefore = true, movingAfter = false;
    double liftY = 0, highest = 1e9;
    int ridden = 0, steppedOffAt = -1, jumpedAt = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 2000;
        }
        if (t == 60) {
            const auto lifts = AllOnMap<EnemyFlyingBlock>();
            if (!lifts.empty()) {
                lift = lifts.front();
                liftY = lift->GetY();
                movingBefore = lift->IsMoving();
            }
            flagBefore = FlagOn(u"D03_LiftOn");
            Shot("d03_1_lever.png");
            kit::headless::SetKey(kScanV, true);
        }
        if (t == 62) {
            kit::headless::SetKey(kScanV, false);
        }
        if (t == 90) {
            flagAfter = FlagOn(u"D03_LiftOn");
            movingAfter = lift && lift->IsMoving();
            Shot("d03_2_started.png");
        }
        if (t < 90 || !lift) {
            return t < 90;
        }
        // Once the lift has gone below the walkway she steps off its end into the shaft, under
        // the lift; when it has turned at the bottom she jumps onto it.
        const bool walk = lift->GetY() > 420 && steppedOffAt < 0;
        kit::headless::SetKey(kScanRight, walk && h->GetX() < lift->GetX());
        if (walk && h->GetX() >= lift->GetX()) {
            steppedOffAt = t;
        }
        const bool jump = steppedOffAt > 0 && jumpedAt < 0 && lift->GetSpeed() < 0 &&
                          h->GetActionMode() == Heroine::kStand && h->GetY() > lift->GetY() + 20;
        if (jump) {
            jumpedAt = t;
        }
        kit::headless::SetKey(kScanX, jumpedAt > 0 && t < jumpedAt + 2);
        if (h->GetY() == lift->GetY() + EnemyFlyingBlock::kRideOffset && lift->GetSpeed() < 0) {
            ++ridden;
            highest = std::min(highest, h->GetY());
            if (ridden == 60) {
                Shot("d03_3_riding.png");
            }
        }
        if (ridden > 0 && lift->GetSpeed() > 0) {
            Shot("d03_4_top.png");
            return false;
        }
        return t < 900;
    });
    Run();
    ASSERT_NE(lift, nullptr) << "the lift stands in the shaft";
    EXPECT_FALSE(flagBefore);
    EXPECT_FALSE(movingBefore);
    EXPECT_TRUE(flagAfter) << "the lever's balloon sets D03_LiftOn";
    EXPECT_TRUE(movingAfter) << "and its script starts the lift";
    EXPECT_GT(steppedOffAt, 0);
    EXPECT_GT(ridden, 60) << "carried up on it";
    EXPECT_LT(highest, 200) << "up to the top of the shaft";
    ExpectNoErrorLine();
}

} // namespace
