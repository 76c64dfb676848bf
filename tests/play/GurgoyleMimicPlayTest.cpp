// The mimic and the gargoyle girl on the sample data, each loaded from its boss-reach slot (a
// level-30 Zivoz with the knife at the room's start). The mimic stays a closed box for 30 frames
// and then fights; her knife throws fell it, its script on her sets D05_BossMimic and breaks the
// gold door. The gargoyle girl fights inside the room; knives thrown up at her fell her, and her
// script sets D04_BossGargoyle and opens the steel door. No run writes an error line. With
// QM_PLAY_SHOTS set the screenshots are kept for review.
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyGurgoyle.h"
#include "enemies/EnemyGurgoyleShots.h"
#include "enemies/EnemyMimic.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/WinMain.h"
#include "world/FacilityGoldDoor.h"
#include "world/FacilitySteelDoor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

class GurgoyleMimicPlay : public BossPlay {
protected:
    static constexpr int kScanRight = 0xCD, kScanLeft = 0xCB;
    // The arena's room between its walls (columns 3 to 48, rows 20 to 33).
    static constexpr double kHoldX = 360;
    // Short of the exits' door (column 43), well short of the stairs down (column 48).
    static constexpr double kBeforeDoorX = 600;
    static constexpr double kRoomLeft = 48, kRoomRight = 784, kRoomTop = 320, kRoomBottom = 544;

    // Walks toward x until within reach of it; true once there.
    static bool WalkTo(const Zivoz& zivoz, double x, double reach) {
        const bool far = std::fabs(x - zivoz.GetX()) > reach;
        kit::headless::SetKey(kScanRight, far && x > zivoz.GetX());
        kit::headless::SetKey(kScanLeft, far && x < zivoz.GetX());
        return !far;
    }
    static void Attack(Zivoz& zivoz, int32_t mode, int32_t direction) {
        if (zivoz.GetActionMode() == Heroine::kStand) {
            zivoz.SetDirection(direction);
            zivoz.SetActionMode(mode);
            zivoz.SetFirstFrame(true);
        }
    }
};

TEST_F(GurgoyleMimicPlay, TheMimicOpensAfterThirtyClosedFramesAndFallsToTheKnife) {
    ASSERT_TRUE(SlotLoad::CopySlot("d05boss_reach"));
    SlotLoad slot;
    int seenAt = -1, movingAt = -1, fellAt = -1, flagAt = -1;
    int burningAt = -1;
    bool doorBefore = false, doorAfter = true, diveShot = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        auto* mimic = FieldPlay::FirstOnMap<EnemyMimic>();
        if (t == 30) {
            doorBefore = FieldPlay::FirstOnMap<FacilityGoldDoor>() != nullptr;
            Shot("d05boss_room.png");
        }
        if (mimic && seenAt < 0 && mimic->IsStageReady()) {
            seenAt = t;
        }
        if (mimic && movingAt < 0 && mimic->GetMode() == EnemyBase::Move) {
            movingAt = t;
            Shot("d05boss_mimic_opens.png");
        }
        const bool near = mimic && std::fabs(mimic->GetX() - zivoz->GetX()) < 120.0;
        if (near && !diveShot && mimic->GetAction() == u"Fly_Attack") {
            diveShot = true;
            Shot("d05boss_mimic_dives.png");
        }
        if (mimic && burningAt < 0 && mimic->IsBurning()) {
            burningAt = t;
        }
        if (burningAt >= 0 && t == burningAt + 6) {
            Shot("d05boss_mimic_burns.png");
        }
        if (mimic && fellAt < 0 && mimic->IsDefeated()) {
            fellAt = t;
        }
        if (flagAt < 0 && FlagSet(u"D05_BossMimic")) {
            flagAt = t;
        }
        if (flagAt >= 0 && t == flagAt + 60) {
            doorAfter = FieldPlay::FirstOnMap<FacilityGoldDoor>() != nullptr;
            Shot("d05boss_gold_door_broken.png");
        }
        if (flagAt >= 0) {
            WalkTo(*zivoz, kBeforeDoorX, 8.0); // to see the door's place
        } else if (mimic && t > 60 && !mimic->IsDefeated()) {
            // She holds the middle of the room, clear of the stairs up behind her, and the mimic
            // comes to her: knives at it whenever it is at her height and within the knife's
            // flight.
            WalkTo(*zivoz, kHoldX, 24.0);
            if (std::fabs(mimic->GetX() - zivoz->GetX()) < 150.0 &&
                std::fabs(mimic->GetY() - zivoz->GetY()) < 40 && t % 6 == 0) {
                Attack(*zivoz, Heroine::kStandAttack, mimic->GetX() <= zivoz->GetX() ? 1 : 0);
            }
        } else {
            kit::headless::SetKey(kScanRight, false);
            kit::headless::SetKey(kScanLeft, false);
        }
        // Z, held two frames in every twenty, closes the defeat message.
        if (flagAt < 0 && fellAt >= 0 && t > fellAt + 150) {
            kit::headless::SetKey(SlotLoad::kScanZ, t % 20 < 2);
        }
        return (flagAt < 0 || t < flagAt + 61) && t < 5000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(doorBefore) << "the gold door closes the treasure room";
    ASSERT_GE(seenAt, 0) << "no mimic came on stage";
    ASSERT_GE(movingAt, 0) << "the mimic never left its opening";
    EXPECT_EQ(movingAt - seenAt + 1, 30) << "30 closed frames, its first update the first";
    ASSERT_GE(fellAt, 0) << "the mimic never fell";
    ASSERT_GE(flagAt, 0) << "its script never set D05_BossMimic";
    EXPECT_GE(flagAt - fellAt, 120);
    EXPECT_FALSE(doorAfter) << "the gold door broke";
    ExpectNoErrorLine();
}

TEST_F(GurgoyleMimicPlay, TheGargoyleFightsInsideTheRoomAndFallsToKnivesThrownUp) {
    ASSERT_TRUE(SlotLoad::CopySlot("d04boss_reach"));
    SlotLoad slot;
    int movingAt = -1, fellAt = -1, flagAt = -1;
    bool inside = true, clawShot = false, breathShot = false;
    double doorYBefore = 0.0, doorYAfter = 0.0;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        auto* gargoyle = FieldPlay::FirstOnMap<EnemyGurgoyle>();
        if (t == 30) {
            if (auto* door = FieldPlay::FirstOnMap<FacilitySteelDoor>()) {
                doorYBefore = door->GetY();
            }
            Shot("d04boss_room.png");
        }
        if (gargoyle && movingAt < 0 && gargoyle->GetMode() == EnemyBase::Move) {
            movingAt = t;
        }
        if (gargoyle && movingAt >= 0) {
            inside = inside && gargoyle->GetX() >= kRoomLeft && gargoyle->GetX() <= kRoomRight &&
                     gargoyle->GetY() >= kRoomTop && gargoyle->GetY() <= kRoomBottom;
            if (!clawShot && gargoyle->GetAction() == u"Claw_Attack_End") {
                clawShot = true;
                Shot("d04boss_gargoyle_claw.png");
            }
            if (!breathShot && FieldPlay::FirstOnMap<EnemyGurgoyle::RockBreath>() &&
                gargoyle->GetAction() == u"Rock_Breath" && gargoyle->GetCounter() > 10) {
                breathShot = true;
                Shot("d04boss_gargoyle_breath.png");
            }
        }
        if (gargoyle && fellAt < 0 && gargoyle->IsDefeated()) {
            fellAt = t;
            Shot("d04boss_gargoyle_falls.png");
        }
        if (flagAt < 0 && FlagSet(u"D04_BossGargoyle")) {
            flagAt = t;
        }
        if (flagAt >= 0 && t == flagAt + 90) {
            if (auto* door = FieldPlay::FirstOnMap<FacilitySteelDoor>()) {
                doorYAfter = door->GetY();
            }
            Shot("d04boss_steel_door_open.png");
        }
        if (flagAt >= 0) {
            WalkTo(*zivoz, kBeforeDoorX, 8.0); // to see the door
        } else if (gargoyle && t > 60 && !gargoyle->IsDefeated()) {
            // Under her, knives thrown straight up.
            if (WalkTo(*zivoz, gargoyle->GetX(), 12.0) && t % 6 == 0) {
                Attack(*zivoz, Heroine::kSnipeAirAttack, zivoz->GetDirection());
            }
        } else {
            kit::headless::SetKey(kScanRight, false);
            kit::headless::SetKey(kScanLeft, false);
        }
        if (flagAt < 0 && fellAt >= 0 && t > fellAt + 180) {
            kit::headless::SetKey(SlotLoad::kScanZ, t % 20 < 2);
        }
        return (flagAt < 0 || t < flagAt + 91) && t < 5000;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    ASSERT_GE(movingAt, 0) << "the gargoyle never reached Move";
    EXPECT_LE(movingAt, 90);
    EXPECT_TRUE(inside) << "she left the room";
    EXPECT_TRUE(clawShot || breathShot) << "she never attacked";
    ASSERT_GE(fellAt, 0) << "the gargoyle never fell";
    ASSERT_GE(flagAt, 0) << "her script never set D04_BossGargoyle";
    EXPECT_GE(flagAt - fellAt, 30 + 120);
    ASSERT_NE(doorYBefore, 0.0) << "a steel door closes the room";
    EXPECT_LE(doorYAfter, doorYBefore - FacilitySteelDoor::kRise + 1) << "the steel door rose";
    ExpectNoErrorLine();
}

} // namespace
