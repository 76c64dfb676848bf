// The poison vent, the golem and the evil spirit on the sample data, each run loaded from its
// test slot as a player loads it: on floor 6 the vent puffs at Zivoz standing in front of it and
// poisons her; in floor 6's boss room the golem reaches Move and raises a rock wall under her; in
// floor 8's the spirit reaches Move and a warp changes its x. Once each boss falls (its hit points
// taken to 0 in-process) its defeat script runs 120 frames after its death, shows its message,
// sets its flag and opens its door. No run writes an error line. With QM_PLAY_SHOTS set the
// screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "../kit/ScanCodes.h"
#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyEvilSpirit.h"
#include "enemies/EnemyGolem.h"
#include "enemies/EnemyGolemShots.h"
#include "enemies/EnemyPoisonWall.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "ui/MessageWindow.h"
#include "world/FacilitySteelDoor2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SpiritGolemPlay : public BossPlay {
protected:
    // On toward the boss (the right key held) until within range.
    static void Approach(const Sprite& boss, double range) {
        kit::headless::SetKey(kScanRight,
                              PlayerHeroine && boss.GetX() - PlayerHeroine->GetX() > range);
    }
};

TEST_F(SpiritGolemPlay, AVentOnFloor6PuffsAtHerAndPoisonsHer) {
    ASSERT_TRUE(SlotLoad::CopySlot("d06_entry"));
    SlotLoad slot;
    int puffAt = -1, bubbleAt = -1;
    double hpBefore = 0.0, hpAfter = 0.0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        if (t == 60) {
            // In front of the vent of column 16, three cells away, facing it.
            zivoz->SetX(19 * 16 + 8);
            zivoz->SetDirection(1);
            hpBefore = zivoz->GetHitPoints();
            Shot("d06_vent_before.png");
        }
        if (t > 60 && puffAt < 0 && FirstOnMap<EnemyPoisonWall::PoisonMist>()) {
            puffAt = t;
        }
        if (puffAt >= 0 && t == puffAt + 3) {
            Shot("d06_vent_puff.png");
        }
        if (puffAt >= 0 && bubbleAt < 0 && FirstOnMap<EnemyPoisonWall::PoisonEffect>()) {
            bubbleAt = t;
        }
        if (bubbleAt >= 0 && t == bubbleAt + 20) {
            Shot("d06_poisoned.png");
            hpAfter = zivoz->GetHitPoints();
        }
        return (bubbleAt < 0 || t < bubbleAt + 21) && t < 600;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    ASSERT_GE(puffAt, 0) << "the vent never puffed";
    EXPECT_GE(bubbleAt, 0) << "she was never poisoned";
    EXPECT_LT(hpAfter, hpBefore);
    ExpectNoErrorLine();
}

TEST_F(SpiritGolemPlay, TheGolemRaisesARockWallAndItsFallOpensTheDoor) {
    ASSERT_TRUE(SlotLoad::CopySlot("d06boss_reach"));
    SlotLoad slot;
    int movingAt = -1, wallAt = -1, nearAt = -1;
    FallWatch fall{u"D06_BossGolem", u""};
    SteelDoorRise door;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        auto* golem = FirstOnMap<EnemyGolem>();
        if (golem && movingAt < 0 && golem->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d06boss_golem_moves.png");
        }
        if (golem && t > 60 && fall.felledAt < 0) {
            Approach(*golem, 200);
        }
        if (wallAt < 0 && FirstOnMap<EnemyGolem::RockWall>()) {
            wallAt = t;
        }
        if (wallAt >= 0 && t == wallAt + 3) {
            Shot("d06boss_rock_wall.png");
        }
        const bool near = golem && std::fabs(golem->GetX() - PlayerHeroine->GetX()) < 260;
        if (near && nearAt < 0) {
            nearAt = t;
        }
        if (nearAt >= 0 && t == nearAt + 20) {
            Shot("d06boss_golem_near.png");
        }
        if (golem && fall.felledAt < 0 && wallAt >= 0 && nearAt >= 0 && t > nearAt + 40 &&
            golem->GetMode() == EnemyBase::Move) {
            kit::headless::SetKey(kScanRight, false);
            golem->OnDammaged(nullptr, 99999);
            fall.felledAt = t;
        }
        if (fall.Step(t, t)) {
            Shot("d06boss_golem_message.png");
        }
        if (door.Step(t, fall.flagAt >= 0)) {
            Shot("d06boss_door_open.png");
        }
        return !door.risen && t < 2400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GE(movingAt, 0) << "the golem never moved";
    EXPECT_GE(wallAt, 0) << "no rock wall rose";
    ASSERT_NO_FATAL_FAILURE(fall.ExpectDefeatScript(30));
    EXPECT_TRUE(door.risen) << "the steel door stayed shut";
    ExpectNoErrorLine();
}

TEST_F(SpiritGolemPlay, TheSpiritWarpsAndItsFallOpensThePurpleDoor) {
    ASSERT_TRUE(SlotLoad::CopySlot("d08boss_reach"));
    SlotLoad slot;
    int movingAt = -1, warpAt = -1, warpedAt = -1, openedAt = -1;
    FallWatch fall{u"D08_BossEvilSpirit", u""};
    double warpX = 0.0, landedX = 0.0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        auto* spirit = FirstOnMap<EnemyEvilSpirit>();
        if (spirit && movingAt < 0 && spirit->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d08boss_spirit_moves.png");
        }
        if (spirit && t > 60 && fall.felledAt < 0) {
            Approach(*spirit, 100);
        }
        if (spirit && warpAt < 0 && movingAt >= 0 && spirit->GetMode() == EnemyBase::Script) {
            warpAt = t;
            warpX = spirit->GetX();
        }
        if (warpAt >= 0 && t == warpAt + 12) {
            Shot("d08boss_spirit_fading.png");
        }
        if (spirit && warpAt >= 0 && warpedAt < 0 && spirit->GetMode() == EnemyBase::Move) {
            warpedAt = t;
            landedX = spirit->GetX();
            Shot("d08boss_spirit_warped.png");
        }
        if (spirit && fall.felledAt < 0 && warpedAt >= 0 && t > warpedAt + 20 &&
            spirit->GetMode() == EnemyBase::Move) {
            kit::headless::SetKey(kScanRight, false);
            spirit->OnDammaged(nullptr, 99999);
            fall.felledAt = t;
        }
        if (fall.Step(t, t)) {
            Shot("d08boss_spirit_message.png");
        }
        auto* door = FirstOnMap<FacilitySteelDoor2>();
        if (fall.flagAt >= 0 && openedAt < 0 && door &&
            door->GetState() == FacilityDoorBase::kOpening) {
            openedAt = t;
        }
        if (openedAt >= 0 && t == openedAt + 40) {
            Shot("d08boss_door_open.png");
        }
        return (openedAt < 0 || t < openedAt + 41) && t < 2400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GE(movingAt, 0) << "the spirit never moved";
    ASSERT_GE(warpedAt, 0) << "the spirit never warped";
    EXPECT_NE(landedX, warpX);
    ASSERT_NO_FATAL_FAILURE(fall.ExpectDefeatScript(30));
    EXPECT_GE(openedAt, 0) << "the purple door stayed shut";
    ExpectNoErrorLine();
}

} // namespace
