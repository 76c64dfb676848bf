// The appraiser and the compass in play, from test slots loaded through the title: on the field
// the check key at the appraiser's balloon opens the appraisal window, where a dirty ring becomes
// a skull ring for 50 coins (the compass she holds shows nothing there, the status window being
// on); on floor 3, where the status window is off, the compass shows its needles.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"
#include "items/AppraisalWindow.h"
#include "items/Appraiser.h"
#include "items/CompassShower.h"
#include "items/ItemBase.h"
#include "ui/StatusMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the bag's item ids in list order, so the later check also tests the order of the items.
std::vector<std::u16string> BagItemIds(const Heroine& heroine) {
    std::vector<std::u16string> ids;
    for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
        ids.push_back(ItemIdOf(*item.Get()));
    }
    return ids;
}

class AppraisalCompassPlay : public SlotPlay {
protected:
    // Keys are released once the controller returns, so a press queued in keys_ does not carry
    // into the next test.
    static void Run() {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
        kit::headless::ReleaseAllKeys();
    }

    KeyQueue keys_;
};

TEST_F(AppraisalCompassPlay, OnTheFieldTheAppraiserTurnsADirtyRingIntoASkullRingForFiftyCoins) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_appraisal")) << "the test slot was not built";
    SlotLoad slot;
    // Observations made during the run, checked after Run returns; -1 marks a value that was never
    // recorded.
    struct Seen {
        bool appraiserStanding = false, wandPlaced = false, compassShown = false;
        bool windowOpened = false;
        int32_t coinsBefore = -1, coinsAfter = -1;
        std::vector<std::u16string> itemsAfter;
        std::u16string message;
        bool windowClosed = false;
        int32_t modeAfter = -1;
    } seen;
    // Stays -1 until stage frame 60, when the check key is pressed; all later steps are timed from
    // it.
    int checkAt = -1;
    EventController::SetFrameHook([&](int frame) {
        // Presses that keys_ has due for this frame are applied before the slot steps.
        keys_.Feed(frame);
        const int onStage = slot.Step(frame);
        // A negative value means the field is not up yet; the run keeps going until frame 600 and
        // then gives up.
        if (onStage < 0) {
            return frame < 600;
        }
        // Set if a CompassShower appears on any field frame, not only at frame 60.
        if (FirstOnMap<CompassShower>()) {
            seen.compassShown = true;
        }
        Heroine* h = PlayerHeroine;
        // At stage frame 60 this records the appraiser's mode, whether his wand is above him
        // (smaller y) and in front (larger z), and the coins, then queues V for the next frame.
        if (onStage == 60) {
            if (const Appraiser* a = FirstOnMap<Appraiser>()) {
                seen.appraiserStanding = a->GetStandingMode() == Appraiser::kStanding;
                seen.wandPlaced = a->GetWand() && a->GetWand()->GetY() < a->GetY() &&
                                  a->GetWand()->GetZ() > a->GetZ();
            }
            seen.coinsBefore = h->GetCoins();
            Shot("1_at_appraiser.png");
            checkAt = frame + 1;
            keys_.Press(checkAt, kScanV);
        }
        if (checkAt < 0) {
            return true;
        }
        // Frames since the V press; the script checks at t 30, 110, 116, 124, 140, 185 and 260.
        const int t = frame - checkAt;
        if (t == 30) {
            Shot("2_greeting.png");
        }
        // His greeting closes after 60 frames, then the window opens; the ring is third.
        if (t == 110) {
            seen.windowOpened = FirstOnMap<AppraisalWindow>() != nullptr;
            keys_.Press(frame + 1, kScanRight);
        }
        // The second Right reaches the third item.
        if (t == 116) {
            keys_.Press(frame + 1, kScanRight);
        }
        if (t == 124) {
            // Z picks the selected item.
            keys_.Press(frame + 1, kScanZ);
        }
        if (t == 140) {
            Shot("3_appraisal_menu.png");
            // A second Z confirms from the appraisal menu.
            keys_.Press(frame + 1, kScanZ);
        }
        if (t == 185) {
            Shot("4_appraised.png");
            seen.coinsAfter = h->GetCoins();
            seen.itemsAfter = BagItemIds(*h);
            seen.message = ShownMessage();
            // After the appraisal the window should be gone.
            seen.windowClosed = FirstOnMap<AppraisalWindow>() == nullptr;
        }
        if (t == 260) {
            if (const Appraiser* a = FirstOnMap<Appraiser>()) {
                seen.modeAfter = a->GetStandingMode();
            }
            Shot("5_after.png");
            // Returning false ends the run once the final state is captured.
            return false;
        }
        return true;
    });
    Run();
    // Stays -1 only if stage frame 60 was never reached.
    ASSERT_GE(checkAt, 0) << "the slot never loaded";
    EXPECT_TRUE(seen.appraiserStanding) << "his generator row names standing_mode";
    EXPECT_TRUE(seen.wandPlaced) << "in his raised hand, just behind him";
    EXPECT_FALSE(seen.compassShown) << "the field shows the status window";
    EXPECT_TRUE(seen.windowOpened);
    EXPECT_EQ(seen.coinsBefore, 120);
    // 120 coins before, less the 50-coin fee, leaves 70.
    EXPECT_EQ(seen.coinsAfter, 70);
    EXPECT_EQ(seen.itemsAfter, (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary",
                                                            u"ItemSkullRing", u"ItemCompass"}));
    EXPECT_EQ(seen.message, u"髑髏の指輪だったよ。");
    EXPECT_TRUE(seen.windowClosed);
    EXPECT_EQ(seen.modeAfter, Appraiser::kWaiting) << "his script has ended";
    // Any "error:" in the game log fails the test and prints the whole log.
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(AppraisalCompassPlay, OnFloorThreeTheCompassShowsItsNeedles) {
    ASSERT_TRUE(SlotLoad::CopySlot("d03_compass")) << "the test slot was not built";
    SlotLoad slot;
    bool shown = false, meters = false;
    size_t springs = 0, toilets = 0;
    int at = -1;
    EventController::SetFrameHook([&](int frame) {
        const int onStage = slot.Step(frame);
        if (onStage < 0) {
            return frame < 600;
        }
        // Set if a StatusMeter appears on any field frame; the floor is expected to show none.
        if (FirstOnMap<StatusMeter>()) {
            meters = true;
        }
        // At stage frame 30 this asks the compass for needles from the heroine's position, then
        // shoots the screen for the pixel checks below.
        if (onStage == 30) {
            if (const CompassShower* c = FirstOnMap<CompassShower>()) {
                shown = true;
                const std::vector<CompassShower::Needle> needles =
                    c->Needles(PlayerHeroine->GetX(), PlayerHeroine->GetY());
                for (const CompassShower::Needle& n : needles) {
                    (n.y == 544 ? springs : toilets) += 1;
                }
            }
            at = frame;
            Shot("d03_compass.png");
        }
        // Runs through stage frame 30 and stops at 31, one frame after the shot.
        return onStage < 31;
    });
    Run();
    ASSERT_GE(at, 0) << "the slot never loaded";
    EXPECT_FALSE(meters) << "floor 3 shows no status window";
    ASSERT_TRUE(shown);
    EXPECT_EQ(springs, 1u) << "the floor's one spring";
    EXPECT_EQ(toilets, 1u) << "and its one toilet";
    // Pixel classes for the checks: a strong red for the circle, near-white for a needle's hub,
    // and a warm dial colour whose red exceeds blue by more than 60.
    const auto red = [](Rgb p) { return p.r > 150 && p.g < 60 && p.b < 90; };
    const auto hub = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const auto dial = [](Rgb p) { return p.r > 150 && p.g > 120 && p.b < 130 && p.r > p.b + 60; };
    // The spring a few steps ahead: a red circle round the first needle of the upper row.
    EXPECT_GT(Count("d03_compass.png", 532, 528, 565, 561, red), 150);
    EXPECT_GT(Count("d03_compass.png", 540, 536, 557, 553, hub), 20);
    // The toilet far east: its needle without a circle in the lower row.
    EXPECT_EQ(Count("d03_compass.png", 532, 568, 565, 593, red), 0);
    EXPECT_GT(Count("d03_compass.png", 540, 568, 557, 585, hub), 20);
    // The dial at (500, 560).
    EXPECT_GT(Count("d03_compass.png", 468, 528, 532, 592, dial), 100);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
