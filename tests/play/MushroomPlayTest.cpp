// The mushroom on the field's plateau, from a test slot west of it: Zivoz walks up the ramp and
// waits for the mushroom there to be full grown, walks over it and finds it ("ダンジョン茸を
// 見つけた。"), steps back, and watches another grow out of the ground 900 frames later.
// Screenshots are kept with QM_PLAY_SHOTS.
#include "../kit/ScanCodes.h"
#include "BossPlay.h"
#include "FieldScene.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "framework/WinMain.h"
#include "items/ItemBase.h"
#include "items/Mushroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The chip "mushroom" (column 92 on the plateau's walkway row 19) and a stop west of it.
constexpr double kMushroomX = 92 * 16;
constexpr double kWaitX = 86 * 16;

class MushroomPlay : public FieldPlay {};

TEST_F(MushroomPlay, AMushroomGrowsOnThePlateauZivozFindsItAndAnotherGrowsLater) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_toilet")) << "the test slot was not built";
    SlotLoad slot;
    auto mushrooms = [](const Heroine* h) {
        return std::count_if(
            h->GetItemList().begin(), h->GetItemList().end(),
            [](const RefObj<ItemBase>& item) { return item.Get()->GetId() == Mushroom::kItemId; });
    };
    // The mushroom standing on the map now, not one that has left it.
    auto growing = [] {
        Mushroom* mushroom = FirstOnMap<Mushroom>();
        return mushroom && !mushroom->IsRemoved() ? mushroom : nullptr;
    };
    int waitingAt = -1, grownAt = -1, foundAt = -1, againAt = -1;
    double grownX = 0;
    long before = -1, after = -1;
    bool smallFirst = false, eventEnded = false, grownAgain = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 600;
        }
        if (t == 60) {
            before = mushrooms(h);
        }
        Mushroom* mushroom = growing();
        // Up the ramp onto the plateau, then a stop west of the mushroom's place.
        if (waitingAt < 0) {
            kit::headless::SetKey(kScanRight, t >= 60 && h->GetX() < kWaitX);
            if (t >= 60 && h->GetX() >= kWaitX) {
                waitingAt = t;
            }
            return t < 600;
        }
        if (grownAt < 0) {
            if (mushroom && mushroom->GetScale() == 1.0) {
                grownAt = t;
                grownX = mushroom->GetX();
                Shot("mushroom_grown.png");
            }
            return t < waitingAt + 600;
        }
        // Over it until it is found.
        if (foundAt < 0) {
            kit::headless::SetKey(kScanRight, true);
            if (AnyMessageHas(u"ダンジョン茸を見つけた。")) {
                kit::headless::SetKey(kScanRight, false);
                foundAt = t;
            }
            return t < grownAt + 200;
        }
        if (t == foundAt + 10) {
            Shot("mushroom_found.png");
            after = mushrooms(h);
        }
        eventEnded =
            eventEnded || (t > foundAt && h->GetActionMode() != Heroine::kCommandModeExecuting);
        // A few steps back west, to watch the place.
        kit::headless::SetKey(kScanLeft, eventEnded && t < foundAt + 100 && h->GetX() > kWaitX);
        if (mushroom && againAt < 0) {
            againAt = t;
            smallFirst = mushroom->GetScale() < 0.1;
        }
        if (againAt >= 0 && t == againAt + 40) {
            Shot("mushroom_regrowing.png");
        }
        if (againAt >= 0 && t == againAt + 110) {
            Shot("mushroom_again.png");
            grownAgain = mushroom && mushroom->GetScale() == 1.0;
            return false;
        }
        return t < foundAt + 1400;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_GE(waitingAt, 0) << "she never reached the plateau";
    ASSERT_GE(grownAt, 0) << "no mushroom grew";
    EXPECT_NEAR(grownX, kMushroomX, 16.0);
    ASSERT_GE(foundAt, 0) << "she never found it";
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(eventEnded) << "her event ends";
    ASSERT_GE(againAt, 0) << "no mushroom grew again";
    EXPECT_GE(againAt - foundAt, 900) << "the generator waits its span";
    EXPECT_TRUE(smallFirst) << "it grows out of the ground";
    EXPECT_TRUE(grownAgain);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
