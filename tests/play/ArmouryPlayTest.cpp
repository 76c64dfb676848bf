// The deep floors' armoury on the sample data, each run loaded from a level-30 test slot: on
// floor 10 the armour guarding the way down reaches Move, the dancing sword darts and a wall
// blaster fires; once the guard falls (its hit points taken to 0 in-process) its own defeat
// script runs 120 frames after its blinking death, shows its message, sets D10_ArmorGuard and
// opens the steel door. On floor 7 the mage casts a wind blade. No run writes an error line.
// With QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "data/GameFlagDef.h"
#include "enemies/EnemyDancingSword.h"
#include "enemies/EnemyMage.h"
#include "enemies/EnemySacredArmor.h"
#include "enemies/EnemyWallBlaster.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "ui/MessageWindow.h"
#include "world/FacilitySteelDoor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ArmouryPlay : public BossPlay {};

TEST_F(ArmouryPlay, TheArmourGuardFightsAndItsFallOpensTheWayDown) {
    ASSERT_TRUE(SlotLoad::CopySlot("d10_armorguard"));
    SlotLoad slot;
    int movingAt = -1, scriptAt = -1, fireAt = -1, dartAt = -1;
    bool swordDarts = false, blasterFires = false;
    FallWatch fall{u"D10_ArmorGuard", u""};
    SteelDoorRise door;
    EnemySacredArmor* guard = nullptr;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        if (t == 30 && FirstOnMap<FacilitySteelDoor>()) {
            Shot("d10_armorguard_hall.png");
        }
        if (!guard) {
            guard = FirstOnMap<EnemySacredArmor>();
        }
        if (guard && movingAt < 0 && guard->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d10_armorguard_moves.png");
        }
        auto* sword = FirstOnMap<EnemyDancingSword>();
        if (sword && !swordDarts && sword->GetAction() == u"Attack" && !sword->IsOutOfView()) {
            swordDarts = true;
            dartAt = t;
        }
        if (dartAt >= 0 && t == dartAt + 4) {
            Shot("d10_sword_darts.png");
        }
        auto* fire = FirstOnMap<EnemyWallBlaster::BlastFire>();
        if (fire && fireAt < 0) {
            fireAt = t;
        }
        if (fireAt >= 0 && t == fireAt + 3) {
            blasterFires = true;
            Shot("d10_blaster_fires.png");
        }
        // The guard falls once the floor's other arms have shown themselves.
        const bool seen = swordDarts && blasterFires;
        if (guard && fall.felledAt < 0 && (seen || t >= 900) &&
            guard->GetMode() == EnemyBase::Move) {
            guard->OnDammaged(nullptr, 99999);
            fall.felledAt = t;
        }
        if (guard && scriptAt < 0 && guard->GetMode() == EnemyBase::Script) {
            scriptAt = t;
        }
        fall.Step(t, frame);
        if (fall.messageAt >= 0 && t == fall.messageAt + 20) {
            Shot("d10_armorguard_message.png");
        }
        if (door.Step(t, fall.flagAt >= 0)) {
            Shot("d10_armorguard_door_open.png");
        }
        return !door.risen && t < 2400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_GE(movingAt, 0) << "the armour never moved";
    EXPECT_TRUE(swordDarts) << "the dancing sword never darted";
    EXPECT_TRUE(blasterFires) << "no wall blaster fired";
    ASSERT_GE(fall.felledAt, 0);
    ASSERT_GE(scriptAt, 0) << "its defeat script never ran";
    EXPECT_EQ(scriptAt - fall.felledAt, 30 + 120);
    EXPECT_GE(fall.messageAt, scriptAt) << "no defeat message";
    EXPECT_GE(fall.flagAt, scriptAt) << "D10_ArmorGuard was never set";
    EXPECT_TRUE(door.risen) << "the steel door stayed shut";
    ExpectNoErrorLine();
}

TEST_F(ArmouryPlay, TheMageOfFloorSevenCastsAWindBlade) {
    ASSERT_TRUE(SlotLoad::CopySlot("d07_mage"));
    SlotLoad slot;
    bool cast = false, flew = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        if (t < 0 || !PlayerHeroine) {
            return frame < 3000;
        }
        if (t == 60) {
            Shot("d07_mage_floor.png");
        }
        auto* blade = FirstOnMap<EnemyMage::WindMagic>();
        if (blade && !cast) {
            cast = true;
            Shot("d07_mage_casts.png");
        }
        if (blade && !flew && blade->GetBladeState() == EnemyMage::WindMagic::kFlying) {
            flew = true;
            Shot("d07_mage_blade_flies.png");
        }
        return !flew && t < 1800;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(cast) << "the mage never cast";
    EXPECT_TRUE(flew) << "no blade was let go";
    ExpectNoErrorLine();
}

} // namespace
