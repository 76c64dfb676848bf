// The water girl in floor 7's boss room and the berserker guarding floor 9's way down, on the
// sample data, each loaded from its level-30 slot: the girl fights once her first stand loop
// ends and throws her bubbles, the guard reaches Move; once each falls (its hit points taken to 0
// in-process) its defeat script runs 120 frames after its death, shows its message, sets its
// flag and opens the way on: the barrier clears, the steel door rises. No run writes an error
// line. With QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "../kit/ScanCodes.h"
#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyBerserker.h"
#include "enemies/EnemyWaterGirl.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "world/MagicBarrier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The girl's death animation (two images of five frames) before her 120 frames after death.
constexpr int kGirlDeathFrames = 10;
// Zivoz's foot on the floor of floor 9's exit hall, one step above the vent hall.
constexpr double kHallFloorY = 543.5;

class WaterGirlBerserkerPlay : public BossPlay {};

TEST_F(WaterGirlBerserkerPlay, TheWaterGirlFightsAfterOneStandLoopAndHerFallClearsTheBarrier) {
    ASSERT_TRUE(SlotLoad::CopySlot("d07boss_reach"));
    SlotLoad slot;
    int seenAt = -1, movingAt = -1, clearedAt = -1;
    FallWatch fall{u"D07_BossKrista", u"クリスタ"};
    bool barrierBefore = false, bubbleShot = false;
    double groundY = 0.0, highestY = 1e9;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        auto* girl = FirstOnMap<EnemyWaterGirl>();
        auto* barrier = FirstOnMap<MagicBarrier>();
        if (t == 30) {
            barrierBefore = barrier != nullptr && !barrier->IsClearing();
            Shot("d07boss_room.png");
        }
        if (girl && seenAt < 0) {
            seenAt = t;
            groundY = girl->GetY();
        }
        if (girl && fall.felledAt < 0) {
            highestY = std::min(highestY, girl->GetY());
        }
        if (girl && movingAt < 0 && girl->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d07boss_girl_fights.png");
        }
        if (fall.felledAt < 0 && t > 60) {
            kit::headless::SetKey(kScanRight, girl && girl->GetX() - zivoz->GetX() > 200.0);
        }
        if (!bubbleShot && girl && !girl->IsOutOfView() &&
            (FirstOnMap<EnemyWaterGirlAttackBubble1>() ||
             FirstOnMap<EnemyWaterGirlAttackBubble2>())) {
            bubbleShot = true;
            Shot("d07boss_bubbles.png");
        }
        // She falls once she has fought a while, on a frame she takes hits.
        if (girl && fall.felledAt < 0 && movingAt >= 0 && t >= movingAt + 150 &&
            girl->GetMode() == EnemyBase::Move && !girl->IsGuarded()) {
            Shot("d07boss_before_fall.png");
            if (girl->OnDammaged(nullptr, 99999)) {
                fall.felledAt = t;
            }
        }
        if (fall.Step(t, frame)) {
            Shot("d07boss_message.png");
        }
        if (fall.flagAt >= 0 && clearedAt < 0 && (!barrier || barrier->IsClearing())) {
            clearedAt = t;
        }
        if (clearedAt >= 0 && t == clearedAt + 30) {
            Shot("d07boss_barrier_cleared.png");
        }
        return (clearedAt < 0 || t < clearedAt + 31) && t < 2400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(barrierBefore) << "the blue barrier closes the room";
    ASSERT_GE(movingAt, 0) << "the water girl never left her opening";
    EXPECT_GE(movingAt - seenAt, 32) << "one 32-frame stand loop first";
    EXPECT_LE(movingAt - seenAt, 34);
    EXPECT_TRUE(bubbleShot) << "no bubble of hers";
    // Her leaps come down again: she never climbs the air leap by leap.
    EXPECT_GE(highestY, groundY - 64.0);
    ASSERT_NO_FATAL_FAILURE(fall.ExpectDefeatScript(kGirlDeathFrames));
    EXPECT_GE(clearedAt, 0) << "the barrier stayed";
    ExpectNoErrorLine();
}

TEST_F(WaterGirlBerserkerPlay, TheGuardingBerserkerMovesAndItsFallOpensTheWayDown) {
    ASSERT_TRUE(SlotLoad::CopySlot("d09_berserker"));
    SlotLoad slot;
    int movingAt = -1;
    FallWatch fall{u"D09_BerserkerGuard", u"バーサーカー"};
    SteelDoorRise door;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        EnemyBerserker* guard = BossModeOnMap<EnemyBerserker>();
        if (guard && movingAt < 0 && guard->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d09_berserker_moves.png");
        }
        // It falls while she still stands in the exit hall, so the door shows as it rises; a
        // rush may have thrown her down the step into the vent hall first.
        const bool inHall = PlayerHeroine && FirstOnMap<Zivoz>()->GetY() <= kHallFloorY;
        if (guard && fall.felledAt < 0 && guard->GetMode() == EnemyBase::Move &&
            ((t >= 10 && inHall && guard->GetAction() != u"Attack") || t >= 150)) {
            Shot("d09_berserker_before_fall.png");
            guard->OnDammaged(nullptr, 99999);
            fall.felledAt = t;
        }
        if (fall.Step(t, frame)) {
            Shot("d09_berserker_message.png");
        }
        if (door.Step(t, fall.flagAt >= 0)) {
            Shot("d09_berserker_door_open.png");
        }
        return !door.risen && t < 2400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GE(movingAt, 0) << "the guard never moved";
    ASSERT_NO_FATAL_FAILURE(fall.ExpectDefeatScript(EnemyBerserker::kBossDeathFrames));
    EXPECT_TRUE(door.risen) << "the steel door stayed shut";
    ExpectNoErrorLine();
}

} // namespace
