/*
 * Checks five small windows placed straight onto a 4 x 3 scenario map: the coin counter, the
 * equipment icons, the floor name, a title caption and a face picture. SetUp registers the "info"
 * character and runs the map once. Place hands each window to the map and keeps a raw pointer for
 * the checks. Calls records only the named drawing calls of one map run, and Starts compares a
 * call's text with an expected prefix of position arguments.
 */
#include "../characters/PlainHeroine.h"
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"

#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"
#include "items/ItemBase.h"
#include "ui/CoinWindow.h"
#include "ui/EquipShowingWindow.h"
#include "ui/FaceWindow.h"
#include "ui/FloorShowingWindow.h"
#include "ui/TitleWindow.h"

namespace {

class SmallWindowsTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        info_ = RegisterInfo();
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5));
        map_->SetCameraZ(-0.5);
        map_->Run();
    }
    void TearDown() override {
        PlayerHeroine = nullptr;
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }
    template <class T> T* Place(T* window) {
        // The map takes the window through a RefObj<Sprite>; the raw pointer is returned for the
        // test's checks.
        map_->AddSprite(RefObj<Sprite>(window));
        return window;
    }
    // The calls of one map run.
    std::vector<std::string> Calls(const std::vector<std::string>& names) {
        // The recorder is set, one frame runs, and the log is taken, so each call sees only that
        // frame's draws.
        kit::headless::RecordCalls(names);
        map_->Run();
        return kit::headless::TakeCallLog();
    }
    static bool Starts(const std::string& call, const std::string& prefix) {
        // rfind from position 0 can only match at the start, which makes this a prefix test.
        return call.rfind(prefix, 0) == 0;
    }

    SpriteCharacter* info_ = nullptr;
    MapScenarioCommon* map_ = nullptr;
};

TEST_F(SmallWindowsTest, TheCoinWindowIsOpenAtOnceAndShowsTheCountOfTheNextFrame) {
    PlainHeroine heroine;
    heroine.SetCoins(7);
    // The window reads a heroine on the stack through a pointer. 7 needs one digit draw, and 1234
    // needs four, read on the next run.
    CoinWindow* window = Place(new CoinWindow(280, 562, &heroine));
    EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
    EXPECT_EQ(window->GetAlpha(), 255);
    std::vector<std::string> calls = Calls({"DrawImageRotated", "DrawExtendGraph"});
    ASSERT_EQ(calls.size(), 1u) << "one digit, no opening stretch";
    EXPECT_TRUE(Starts(calls[0], "DrawImageRotated(312,573,")) << calls[0];
    heroine.SetCoins(1234);
    EXPECT_EQ(Calls({"DrawImageRotated"}).size(), 4u);
}

TEST_F(SmallWindowsTest, TheEquipmentWindowShowsTheIconsOfWhatIsEquipped) {
    auto player = std::make_unique<PlainHeroine>();
    PlayerHeroine = player.get();
    InstanceGenerator::Initialize();
    LoadTestItems();
    RegisterTestItemCharacter();
    // The items are locals, and the player is given their addresses.
    ItemBase armour(u"ItemLeatherArmor");
    ItemBase knife(u"ItemKnife");
    Place(new EquipShowingWindow);
    EXPECT_TRUE(Calls({"DrawImageRotated"}).empty()) << "nothing equipped: the frame only";
    player->SetProtector(&armour);
    std::vector<std::string> calls = Calls({"DrawImageRotated"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Starts(calls[0], "DrawImageRotated(754,562,")) << calls[0];
    player->SetWeapon(&knife);
    calls = Calls({"DrawImageRotated"});
    ASSERT_EQ(calls.size(), 2u);
    // With both equipped, the first of the two calls is at x 676, left of the armour's 754.
    EXPECT_TRUE(Starts(calls[0], "DrawImageRotated(676,562,")) << calls[0];
}

TEST_F(SmallWindowsTest, TheFloorWindowShowsItsTextFromFrame10To60) {
    auto* window = Place(new FloorShowingWindow(u"クイル野原"));
    const RefObjId text = window->GetTextId();
    const RefObjId windowId = window->GetId();
    ASSERT_NE(Drawer()->FindText(text), nullptr);
    EXPECT_EQ(Drawer()->FindText(text)->x, 490 + 90) << "five characters";
    EXPECT_EQ(Drawer()->FindText(text)->y, 480);
    EXPECT_EQ(Drawer()->FindText(text)->font.size, 20);
    std::vector<int> shownFrames;
    int goneInFrame = 0;
    // Over 75 runs, the text is shown from run 10 through run 59, and the window leaves the map in
    // run 71.
    for (int frame = 1; frame <= 75; ++frame) {
        map_->Run();
        if (const MessageDrawer::TextRecord* entry = Drawer()->FindText(text);
            entry && entry->shown) {
            shownFrames.push_back(frame);
        }
        if (!goneInFrame && !map_->ContainsSprite(windowId, true)) {
            goneInFrame = frame;
        }
    }
    ASSERT_FALSE(shownFrames.empty());
    EXPECT_EQ(shownFrames.front(), 10);
    EXPECT_EQ(shownFrames.back(), 59);
    EXPECT_EQ(goneInFrame, 71) << "ten frames of closing, then out at the next run";
}

TEST_F(SmallWindowsTest, ATitleWindowClosedWhileOpeningHidesItsCaptionAtOnce) {
    auto* window = Place(new TitleWindow(u"転送先"));
    const RefObjId text = window->GetTextId();
    EXPECT_FALSE(Drawer()->FindText(text)->shown);
    for (int i = 0; i < 10; ++i) {
        map_->Run();
    }
    EXPECT_TRUE(Drawer()->FindText(text)->shown);
    EXPECT_EQ(Drawer()->FindText(text)->x, 310);

    auto* other = Place(new TitleWindow(u"別"));
    map_->Run();
    // The second window is opened and then closed one run later, while still opening. Its caption
    // hides at once, and the window reaches kClosed within ten runs.
    other->Open();
    map_->Run();
    other->Close();
    EXPECT_FALSE(Drawer()->FindText(other->GetTextId())->shown);
    for (int i = 0; i < 10; ++i) {
        map_->Run();
    }
    EXPECT_EQ(other->GetState(), GeneralWindow::kClosed);
    window->CloseImmediately();
    EXPECT_FALSE(Drawer()->FindText(text)->shown);
}

TEST_F(SmallWindowsTest, AFaceWindowDrawsNothingUntilItHasAFace) {
    auto* window = Place(new FaceWindow(492, 10, nullptr));
    EXPECT_EQ(window->GetFaceHandle(), -1);
    window->OpenImmediately();
    map_->Run();
    EXPECT_EQ(Calls({"DrawExtendGraph"}).size(), 0u);
    window->SetFace(info_, u"顔ウィンドウ"); // a 48 x 48 picture
    std::vector<std::string> calls = Calls({"DrawExtendGraph"});
    ASSERT_EQ(calls.size(), 1u);
    // The face is drawn from (492, 10) to (588, 106): 96 pixels each way, twice the 48-pixel
    // picture.
    EXPECT_TRUE(Starts(calls[0], "DrawExtendGraph(492,10,588,106,")) << calls[0];
}

} // namespace
