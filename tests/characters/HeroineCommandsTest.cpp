// The heroine's own script commands, run by her interpreter in the command mode.
#include "FloorWorld.h"
#include "characters/HeroineInput.h"
#include "data/GameFlagDef.h"
#include "ui/ShopWindow.h"
#include "world/MapScenarioCommon.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class HeroineCommandsTest : public FloorWorld {
protected:
    // The player runs the statements from the label "*t" of the script "test" (when start is
    // not set, the test starts it).
    FloorHeroine* Run(const std::vector<std::u16string>& statements,
                      const std::vector<std::pair<std::u16string, std::pair<int, int>>>& chips = {},
                      bool start = true) {
        std::vector<std::u16string> all = {u"*t"};
        all.insert(all.end(), statements.begin(), statements.end());
        Build({Script(u"test", all)}, chips);
        FloorHeroine* heroine = Enter();
        if (start) {
            heroine->StartEvent(u"test", u"*t");
        }
        heroine->calls.clear();
        return heroine;
    }
    static short& Flag(const std::u16string& name) {
        return GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))];
    }
    std::vector<std::string> LogLinesWith(const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : GameLogLines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
};

// Commands that go on run in the same frame up to the first that waits.
TEST_F(HeroineCommandsTest, CommandsThatGoOnRunInOneFrameUntilAWait) {
    FloorHeroine* heroine =
        Run({u"#reset_pee\\:", u"#recovery_hp\\:value\\=20", u"#wait\\:count\\=10"});
    heroine->SetBladder(50.0);
    heroine->SetHitPoints(50.0);
    Flag(u"PeeValueIncrease") = 7;
    Frame(map_);
    EXPECT_EQ(heroine->GetBladder(), 0.0);
    EXPECT_EQ(Flag(u"PeeValueIncrease"), 0);
    EXPECT_EQ(heroine->GetHitPoints(), 70.0);
    EXPECT_EQ(heroine->GetCmdInfo().command, u"#wait");
}

TEST_F(HeroineCommandsTest, RecoveryTakesTheValueOrElseTheShareOfTheMaximum) {
    struct Case {
        const char16_t* statement;
        double (Heroine::*get)() const;
        double expected;
    };
    const Case cases[] = {
        {u"#recovery_hp\\:value\\=0\\,percentage\\=0.5", &Heroine::GetHitPoints, 60.0},
        {u"#recovery_hp\\:value\\=0", &Heroine::GetHitPoints, 10.0},
        {u"#recovery_hp\\:value\\=500", &Heroine::GetHitPoints, 100.0},
        {u"#recovery_water_hangry\\:percentage\\=0.25", &Heroine::GetWater, 35.0},
        {u"#recovery_food_hangry\\:value\\=-30", &Heroine::GetFood, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.statement).size());
        FloorHeroine* heroine = Run({c.statement, u"#wait\\:count\\=10"});
        heroine->SetHitPoints(10.0);
        heroine->SetWater(10.0);
        heroine->SetFood(10.0);
        Frame(map_);
        EXPECT_EQ((heroine->*c.get)(), c.expected);
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// The increase is in thousandths; at 10000 the flag takes no more, and it never wraps past the
// 16 bits it is stored in.
TEST_F(HeroineCommandsTest, TheNeedIncreaseFlagsCountThousandthsUpToTheirLimit) {
    struct Case {
        const char16_t* statement;
        const char16_t* flag;
        short before;
        short after;
    };
    const Case cases[] = {
        {u"#increase_pee_value\\:value\\=0.005", u"PeeValueIncrease", 0, 5},
        {u"#increase_poo_value\\:value\\=0.0125", u"PooValueIncrease", 100, 112},
        {u"#increase_pee_value\\:value\\=1", u"PeeValueIncrease", 10000, 10000},
        {u"#increase_poo_value\\:value\\=30", u"PooValueIncrease", 9999, 32767},
        {u"#increase_pee_value\\:", u"PeeValueIncrease", 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        FloorHeroine* heroine = Run({c.statement, u"#wait\\:count\\=10"});
        Flag(c.flag) = c.before;
        Frame(map_);
        EXPECT_EQ(Flag(c.flag), c.after);
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// "#exit" ends the event into the named mode; with set_is_first_action 0 the mode goes on
// without its first frame, so a down that started the event ends in its next call. Every
// event start is matched by one end of the map's event mode.
TEST_F(HeroineCommandsTest, ExitEndsTheEventIntoTheNamedMode) {
    struct Case {
        const char16_t* statement;
        int32_t mode;
        std::pair<std::string, bool> nextHook;
    };
    const Case cases[] = {
        {u"#exit\\:next_action_mode\\=HungryDown\\,set_is_first_action\\=0",
         Heroine::kHungryDown,
         {"Hungry", false}},
        {u"#exit\\:", Heroine::kStand, {"Stand", true}},
        {u"#exit\\:next_action_mode\\=Sleeping", Heroine::kStand, {"Stand", true}},
        {u"#exit\\:next_action_mode\\=Jump\\,set_is_first_action\\=1",
         Heroine::kJump,
         {"Jump", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Build({Script(u"test", {u"*t", c.statement})});
        const size_t depth = map_->GetModeStackSize();
        const int32_t mapMode = map_->GetMapMode();
        FloorHeroine* heroine = Enter();
        heroine->StartEvent(u"test", u"*t");
        EXPECT_EQ(map_->GetModeStackSize(), depth + 1);
        EXPECT_EQ(heroine->GetGroupBits(), 14) << "enemies pass through her while scripted";
        Frame(map_);
        EXPECT_EQ(heroine->GetActionMode(), c.mode);
        EXPECT_EQ(map_->GetModeStackSize(), depth);
        EXPECT_EQ(map_->GetMapMode(), mapMode);
        heroine->calls.clear();
        Frame(map_);
        ASSERT_FALSE(heroine->calls.empty());
        EXPECT_EQ(heroine->calls.front(), c.nextHook);
        map_->RemoveSprite(heroine);
        Frame(map_);
    }
}

// Placing a heroine on a named chip (her feet on the cell's bottom row), the camera, a member's
// relief and the party's full recovery; a target that is not there changes nothing.
TEST_F(HeroineCommandsTest, PlacementCameraAndPartyCommandsActOnTheirTarget) {
    FloorHeroine* heroine =
        Run({u"#locate\\:chip_def_name\\=spot",
             u"#locate\\:target_class_name\\=FloorMember\\,chip_def_name\\=far",
             u"#locate\\:target_class_name\\=Nobody\\,chip_def_name\\=spot",
             u"#locate\\:chip_def_name\\=nowhere",
             u"#set_camera_tracking_mode\\:target_class_name\\=FloorMember\\,value\\=1",
             u"#set_camera_tracking_mode\\:value\\=0",
             u"#party_member_reset_pee_poo\\:target_class_name\\=FloorMember",
             u"#heroine_reset_max_status\\:", u"#wait\\:count\\=10"},
            {{u"spot", {5, 3}}, {u"far", {12, 6}}}, false);
    // The member enters first: the frame she enters in runs the script.
    FloorMember* member = Enter<FloorMember>(200.0);
    PartyList.push_back(entered_);
    heroine->StartEvent(u"test", u"*t");
    member->SetBladder(40.0);
    member->SetBowel(60.0);
    member->SetHitPoints(5.0);
    heroine->SetHitPoints(1.0);
    Frame(map_);
    EXPECT_EQ(heroine->GetX(), 80.0);
    EXPECT_EQ(heroine->GetY(), 63.0);
    EXPECT_EQ(member->GetX(), 192.0);
    EXPECT_EQ(member->GetY(), 111.0);
    EXPECT_FALSE(heroine->IsCameraFollow());
    EXPECT_TRUE(member->IsCameraFollow());
    EXPECT_EQ(member->GetBladder(), 0.0);
    EXPECT_EQ(member->GetBowel(), 0.0);
    EXPECT_EQ(member->GetHitPoints(), member->GetMaxHitPoints());
    EXPECT_EQ(heroine->GetHitPoints(), 1.0) << "only the party recovers";
    EXPECT_EQ(heroine->GetCmdInfo().command, u"#wait");
}

// Doors and shops end the frame whether or not anything answered; only a known shop type opens
// a shop window.
TEST_F(HeroineCommandsTest, DoorAndShopCommandsEndTheFrameEvenWithNothingToDo) {
    FloorHeroine* heroine =
        Run({u"#door_open\\:", u"#show_shop_window\\:type\\=bakery", u"#door_close\\:",
             u"#show_shop_window\\:type\\=item", u"#wait\\:count\\=10"});
    const std::u16string expected[] = {u"#show_shop_window", u"#door_close", u"#show_shop_window",
                                       u"#wait"};
    std::vector<Sprite*> shops;
    for (const std::u16string& next : expected) {
        shops.clear();
        CurrentMap.Get()->CollectSpritesByType(shops, typeid(ShopWindow), true, false);
        EXPECT_TRUE(shops.empty());
        Frame(map_);
        EXPECT_EQ(heroine->GetCmdInfo().command, next);
    }
    CurrentMap.Get()->CollectSpritesByType(shops, typeid(ShopWindow), true, false);
    EXPECT_EQ(shops.size(), 1u) << "the general store opens";
}

// While a scene change is pending the skip label is left to the interpreter, which waits on it;
// afterwards it replaces any offer already there.
TEST_F(HeroineCommandsTest, TheSkipLabelWaitsForThePendingSceneChange) {
    FloorHeroine* heroine = Run({u"#set_scene_skip_label\\:label\\=*a",
                                 u"#set_scene_skip_label\\:label\\=*b", u"#wait\\:count\\=10"});
    SceneChangePending = true;
    Frames(2);
    EXPECT_EQ(heroine->GetCmdInfo().index, 1);
    SceneChangePending = false;
    Frame(map_);
    Frame(map_);
    std::vector<Sprite*> checkers;
    map_->CollectSpritesByType(checkers, typeid(Heroine::SceneSkipChecker), true, false);
    ASSERT_EQ(checkers.size(), 1u);
    EXPECT_EQ(static_cast<Heroine::SceneSkipChecker*>(checkers[0])->GetLabel(), u"*b");
}

} // namespace
