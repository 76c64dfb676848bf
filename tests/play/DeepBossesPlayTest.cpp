// Frea and the battle machine on the sample data, each loaded from its boss-reach slot (a
// level-30 Zivoz with the knife at the room's start): each boss comes on stage and reaches Move;
// her knife throws fell the machine, and 120 frames after its blasts its own script sets
// D09_BossMachine and opens the cage. No run writes an error line. With QM_PLAY_SHOTS set the
// screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/BossFrea.h"
#include "enemies/EnemyBattleMachine.h"
#include "enemies/EnemyBattleMachineShots.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "world/FacilityJail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

class DeepBossesPlay : public BossPlay {
protected:
    static constexpr int kScanRight = 0xCD;
    static constexpr double kRange = 150.0;
    // Walks (the right key held) until within range of the boss, then throws whenever she
    // stands, facing it.
    static void ThrowAt(Zivoz& zivoz, const Sprite& boss, int t) {
        const bool far = std::fabs(boss.GetX() - zivoz.GetX()) > kRange;
        kit::headless::SetKey(kScanRight, far && boss.GetX() > zivoz.GetX());
        if (far) {
            return;
        }
        if (t % 10 == 0 && zivoz.GetActionMode() == Heroine::kStand) {
            zivoz.SetDirection(boss.GetX() <= zivoz.GetX() ? 1 : 0);
            zivoz.SetActionMode(Heroine::kStandAttack);
            zivoz.SetFirstFrame(true);
        }
    }
};

TEST_F(DeepBossesPlay, FreaComesOnStageAndFightsInTheDeepestRoom) {
    ASSERT_TRUE(SlotLoad::CopySlot("d10boss_reach"));
    SlotLoad slot;
    int movingAt = -1;
    bool attacked = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0) {
            return frame < 3000;
        }
        auto* frea = FieldPlay::FirstOnMap<BossFrea>();
        if (frea && movingAt < 0 && frea->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d10boss_frea_moves.png");
        }
        if (auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine); zivoz && t > 60) {
            // On toward her chip, then her knife throws.
            if (frea) {
                ThrowAt(*zivoz, *frea, t);
            } else {
                kit::headless::SetKey(kScanRight, true);
            }
        }
        if (frea && !attacked && frea->GetAction().rfind(u"Fire", 0) == 0 &&
            frea->GetCounter() > 6 && !frea->IsOutOfView()) {
            attacked = true;
            Shot("d10boss_frea_attacks.png");
        }
        return (movingAt < 0 || !attacked) && t < 1500;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GE(movingAt, 0) << "Frea never reached Move";
    EXPECT_TRUE(attacked) << "Frea never breathed fire";
    ExpectNoErrorLine();
}

TEST_F(DeepBossesPlay, TheMachineFallsToTheKnifeAndItsScriptOpensTheCage) {
    ASSERT_TRUE(SlotLoad::CopySlot("d09boss_reach"));
    SlotLoad slot;
    int movingAt = -1, fellAt = -1, flagAt = -1;
    bool blastShot = false, jailBefore = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        auto* machine = FieldPlay::FirstOnMap<EnemyBattleMachine>();
        if (t == 30) {
            jailBefore = FieldPlay::FirstOnMap<FacilityJail>() != nullptr;
            Shot("d09boss_room.png");
        }
        if (machine && movingAt < 0 && machine->GetMode() == EnemyBase::Move) {
            movingAt = t;
        }
        if (machine && fellAt < 0 && machine->IsDefeated()) {
            fellAt = t;
        }
        if (fellAt >= 0 && !blastShot && t == fellAt + 10) {
            blastShot = true;
            Shot("d09boss_machine_blasts.png");
        }
        const int32_t id = CommonUse::GetGameFlagDef()->GetFlagID(u"D09_BossMachine");
        if (flagAt < 0 && IsFlagOn(GameFlags, id)) {
            flagAt = t;
        }
        if (flagAt >= 0 && t == flagAt + 60) {
            Shot("d09boss_cage_open.png");
        }
        if (!machine && t > 60) {
            kit::headless::SetKey(kScanRight, true); // on toward the boss's chip
        }
        if (machine && t > 60 && !machine->IsDefeated()) {
            ThrowAt(*zivoz, *machine, t);
        }
        // Z, held two frames in every twenty, closes the defeat message.
        if (flagAt < 0 && fellAt >= 0 && t > fellAt + 150) {
            kit::headless::SetKey(SlotLoad::kScanZ, t % 20 < 2);
        }
        return (flagAt < 0 || t < flagAt + 61) && t < 4000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(jailBefore) << "the cage closes the room";
    EXPECT_GE(movingAt, 0);
    EXPECT_LE(movingAt, 90);
    ASSERT_GE(fellAt, 0) << "the machine never fell";
    ASSERT_GE(flagAt, 0) << "its script never set D09_BossMachine";
    EXPECT_GE(flagAt - fellAt, 30 + 120);
    ExpectNoErrorLine();
}

} // namespace
