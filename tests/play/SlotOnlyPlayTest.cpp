// What only a test slot reaches, since nothing in play leads there: the field's variant
// "EventMapGround_Leak", Sophie in the party, and the two test items; and, loaded directly, the
// variant "EventMapGroundToilet" that the toilet's queue leads to in play (ReliefTownsfolkPlay).
// Each slot is loaded through the title's "続ける"; the field runs under the variant's name with
// its party following, and the test items eaten from the item window fill the second and the
// third member's bowel. Screenshots are kept with QM_PLAY_SHOTS.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "KeyQueue.h"
#include "SlotLoad.h"
#include "characters/Heroine.h"
#include "characters/Mob.h"
#include "characters/Sophie.h"
#include "framework/WinMain.h"
#include "ui/ItemWindow.h"
#include "world/MapScenarioCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class SlotOnlyPlay : public FieldPlay {
protected:
    // The party's member at that place, or null.
    static Heroine* Member(size_t place) {
        auto it = PartyList.begin();
        for (size_t i = 0; i < place && it != PartyList.end(); ++i) {
            ++it;
        }
        return it != PartyList.end() ? it->Get() : nullptr;
    }
    static double Bowel(size_t place) {
        const Heroine* member = Member(place);
        return member ? member->GetBowel() : -1.0;
    }
};

TEST_F(SlotOnlyPlay, SophieFollowsOnTheLeakVariantAndTheTestItemsFillTheOtherMembersBowels) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_leak")) << "the test slot was not built";
    SlotLoad slot;
    std::u16string scene, map;
    bool sophie = false, drawsNothing = false;
    double sophieFrom = 0, sophieTo = 0;
    double before[3] = {-1, -1, -1}, afterFirst[3] = {-1, -1, -1}, afterSecond[3] = {-1, -1, -1};
    double maxima[3] = {-1, -1, -1};
    // Right for 40 frames; then the item window: the first test item (the cell right of the
    // knife), Z, "食べる"; the second moves into its cell: Z, "食べる"; X closes the window.
    KeyQueue keys;
    for (const auto& [at, scan] : std::vector<std::pair<int, int>>{{100, kScanC},
                                                                   {115, kScanRight},
                                                                   {125, kScanZ},
                                                                   {140, kScanZ},
                                                                   {170, kScanZ},
                                                                   {185, kScanZ},
                                                                   {215, kScanX}}) {
        keys.Press(at, scan);
    }
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 600;
        }
        keys.Feed(t);
        if (t == 5) {
            scene = SettledScene();
            map = CurrentScenarioMap ? CurrentScenarioMap->GetMapName() : u"";
            auto* member = FirstOnMap<Sophie>();
            sophie = member != nullptr;
            drawsNothing = member && !member->GetCharacter();
            sophieFrom = member ? member->GetX() : 0;
            for (size_t i = 0; i < 3; ++i) {
                before[i] = Bowel(i);
            }
        }
        if (t == 30 || t == 70) {
            kit::headless::SetKey(kScanRight, t == 30);
        }
        if (t == 90) {
            sophieTo = FirstOnMap<Sophie>() ? FirstOnMap<Sophie>()->GetX() : 0;
            Shot("leak_following.png");
        }
        if (t == 138) {
            Shot("leak_test_item_menu.png");
        }
        if (t == 160) {
            for (size_t i = 0; i < 3; ++i) {
                afterFirst[i] = Bowel(i);
            }
        }
        if (t == 205) {
            Shot("leak_test_items_eaten.png");
            for (size_t i = 0; i < 3; ++i) {
                afterSecond[i] = Bowel(i);
                maxima[i] = Member(i) ? Member(i)->GetMaxBowel() : -1.0;
            }
        }
        return t < 240;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_EQ(scene, u"EventMapGround_Leak");
    EXPECT_EQ(map, u"field");
    ASSERT_TRUE(sophie) << "Sophie is placed with the party";
    EXPECT_TRUE(drawsNothing) << "she has no character";
    EXPECT_GT(sophieTo, sophieFrom + 50) << "she follows";
    // Each adds 100, up to the member's maximum; the meters also fill a little every frame.
    EXPECT_LT(before[1], 50.0);
    EXPECT_LT(before[2], 50.0);
    EXPECT_EQ(afterFirst[1], maxima[1]) << "the first fills the second member's";
    EXPECT_LT(afterFirst[2], 50.0);
    EXPECT_EQ(afterSecond[2], maxima[2]) << "the second fills the third member's";
    EXPECT_EQ(FirstOnMap<ItemWindow>(), nullptr);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(SlotOnlyPlay, TheToiletFrontVariantRunsTheFieldUnderItsOwnNameWithItsQueue) {
    ASSERT_TRUE(SlotLoad::CopySlot("field_toilet_front")) << "the test slot was not built";
    SlotLoad slot;
    std::u16string scene, map;
    double fromX = 0, toX = 0;
    std::vector<double> queue;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        Heroine* h = PlayerHeroine;
        if (t < 0 || !h) {
            return frame < 600;
        }
        if (t == 5) {
            scene = SettledScene();
            map = CurrentScenarioMap ? CurrentScenarioMap->GetMapName() : u"";
            fromX = h->GetX();
            for (const Mob* mob : AllOnMap<Mob>()) {
                if (mob->GetAction() == u"Squat") {
                    queue.push_back(mob->GetX());
                }
            }
        }
        kit::headless::SetKey(kScanRight, t >= 30 && t < 70);
        if (t == 90) {
            toX = h->GetX();
            Shot("toilet_front.png");
            return false;
        }
        return true;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_EQ(scene, u"EventMapGroundToilet");
    EXPECT_EQ(map, u"field");
    EXPECT_GT(toX, fromX + 50) << "she walks the field";
    // Two squat in the toilet's queue, at its cells' left edges.
    std::sort(queue.begin(), queue.end());
    EXPECT_EQ(queue, (std::vector<double>{22 * 16, 24 * 16}));
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
