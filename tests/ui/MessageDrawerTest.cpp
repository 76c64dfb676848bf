/*
 * Checks the text entries that a MessageDrawer keeps by RefObjId, using a headless map that the
 * fixture builds. SetUp adds one drawer to the map as a sprite and makes it the common drawer. Add
 * then creates white entries at (10, 20) on that map. The tests cover line splitting and trimming,
 * font sharing, the link between an entry and its owner sprite, and drawing, which is observed
 * through the headless call log. They also cover cutting formatted text and the click rules.
 */
#include "ScenarioFixture.h"

namespace {

class MessageDrawerTest : public ScenarioWorld {
protected:
    // Plain pointer to the drawer that SetUp places on map_. It is kept only so the tests can
    // reach the drawer quickly.
    MessageDrawer* drawer_ = nullptr;
    MapBase* map_ = nullptr;

    void SetUp() override {
        ScenarioWorld::SetUp();
        map_ = MakeMap(EmptyMap(4, 3, 2), 1);
        RefObj<MessageDrawer> drawer(new MessageDrawer);
        map_->AddSprite(drawer.CopyAsBase<Sprite>());
        CommonUse::SetMessageDrawer(drawer);
        drawer_ = drawer.Get();
    }
    // Every entry gets colour 255,255,255, position (10, 20) and depth -0.2. Only the text, owner,
    // size, thickness and map change. A null map falls back to map_, so a mapless entry has to
    // call AddText directly.
    RefObjId Add(const std::u16string& text, Sprite* owner = nullptr, int32_t size = 16,
                 int32_t thickness = 6, MapBase* map = nullptr) {
        RefObjId id;
        drawer_->AddText(id, text, owner, 16, map ? map : map_, size, 255, 255, 255, thickness, 10,
                         20, -0.2);
        return id;
    }
};

TEST_F(MessageDrawerTest, TextsAreSplitAtLineFeedsAndTrimmed) {
    const struct {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"a\nb\n", {u"a", u"b", u""}},
        {u"", {u""}},
        {u"  x \t", {u"x"}},
        {u"a\r\n \v b", {u"a", u"b"}},
        {u"\u3000全角\u3000", {u"\u3000全角\u3000"}},
    };
    // Text is split at each \n and each \r is dropped. ASCII spaces, tabs and \v are trimmed, but
    // U+3000 is kept. A trailing \n leaves an empty last line, and empty input gives one empty
    // line.
    for (const auto& c : cases) {
        EXPECT_EQ(MessageDrawer::SplitLines(c.text), c.lines) << ToUtf8(c.text);
    }
    const RefObjId id = Add(u"one");
    drawer_->SetText(id, u"two\nthree ");
    EXPECT_EQ(drawer_->FindText(id)->lines, (std::vector<std::u16string>{u"two", u"three"}));
    // Size 16 gives a line height of 24, which is also the step from y 20 to y 44 in the drawing
    // test.
    EXPECT_EQ(drawer_->FindText(id)->lineHeight, 24);
}

TEST_F(MessageDrawerTest, EntriesOfOneSizeAndThicknessShareAFont) {
    // Only font creations are logged here. Three entries with two distinct (size, thickness) pairs
    // should create two fonts, and a and b share one handle.
    kit::headless::RecordCalls({"CreateFontToHandle"});
    const RefObjId a = Add(u"a", nullptr, 16, 6);
    const RefObjId b = Add(u"b", nullptr, 16, 6);
    const RefObjId c = Add(u"c", nullptr, 16, 4);
    EXPECT_EQ(kit::headless::TakeCallLog().size(), 2u);
    EXPECT_EQ(drawer_->FindText(a)->font.handle, drawer_->FindText(b)->font.handle);
    EXPECT_NE(drawer_->FindText(a)->font.handle, drawer_->FindText(c)->font.handle);
    EXPECT_EQ(drawer_->Fonts().size(), 2u);
}

TEST_F(MessageDrawerTest, AnEntryDiesWithItsOwner) {
    map_->Run();
    auto* owner = new TestSprite;
    const RefObjId owned = Add(u"owned", owner); // the owner reaches the map after its text
    const RefObjId free = Add(u"free");
    map_->AddSprite(RefObj<Sprite>(owner));
    // The owner joins the map after its text exists, so the entry's owner id and button sprite are
    // checked only after these runs.
    map_->Run();
    map_->Run();
    ASSERT_NE(drawer_->FindText(owned), nullptr);
    EXPECT_EQ(drawer_->FindText(owned)->ownerId, owner->GetId());
    MessageDrawer::ButtonSprite* sprite = drawer_->FindText(owned)->buttonSprite;
    ASSERT_NE(sprite, nullptr);

    map_->RemoveSprite(owner);
    map_->Run(); // the owner leaves; the drawer sees it gone in this run's update
    EXPECT_EQ(drawer_->FindText(owned), nullptr);
    // Removing the owner takes away only the entries it owns. Its button sprite loses the entry
    // and is marked removed.
    EXPECT_NE(drawer_->FindText(free), nullptr);
    EXPECT_EQ(sprite->GetEntry(), nullptr);
    EXPECT_TRUE(sprite->IsRemoved());
}

TEST_F(MessageDrawerTest, AnEntryRemovedBeforeItsOwnerReachesTheMapIsForgotten) {
    auto* owner = new TestSprite;
    RefObj<Sprite> handle(owner);
    const RefObjId id = Add(u"gone", owner);
    drawer_->RemoveText(id);
    map_->AddSprite(handle); // the owner's id callback finds no entry
    map_->Run();
    map_->Run();
    // Adding the owner later does not bring the entry back, and the drawer ends with no entries.
    EXPECT_EQ(drawer_->Entries().size(), 0u);
}

TEST_F(MessageDrawerTest, EntriesAreDrawnTrimmedAtTheirPositionAndOnlyWhenShownWithAMap) {
    const RefObjId shown = Add(u"  left\nnext");
    const RefObjId hidden = Add(u"hidden");
    drawer_->SetShown(hidden, false);
    RefObjId mapless;
    // A null map is passed directly here. The entry still accepts SetText but is never drawn.
    drawer_->AddText(mapless, u"mapless", nullptr, 16, nullptr, 16, 255, 255, 255, 6, 0, 0, -0.2);
    drawer_->SetText(mapless, u"changed");
    EXPECT_EQ(drawer_->FindText(mapless)->text, u"changed");
    map_->SetCameraZ(-0.5);
    // This run is not recorded, so the log holds only the draws of the next run.
    map_->Run();
    kit::headless::RecordCalls({"DrawTextWithFont"});
    map_->Run();
    std::vector<std::string> calls = kit::headless::TakeCallLog();
    // Only the shown entry draws, once per line. The hidden and mapless entries add nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].starts_with("DrawTextWithFont(10,20,\"left\",")) << calls[0];
    // The leading spaces are trimmed, and the second line sits one line height lower: 20 + 24 =
    // 44.
    EXPECT_TRUE(calls[1].starts_with("DrawTextWithFont(10,44,\"next\",")) << calls[1];
    drawer_->RemoveText(mapless);
    drawer_->RemoveText(shown);
    // Of the three entries, only the hidden one is left.
    EXPECT_EQ(drawer_->Entries().size(), 1u);
}

TEST_F(MessageDrawerTest, FormattedTextsAreCutAt255Units) {
    const RefObjId id = Add(u"");
    const std::u16string longText(300, u'あ');
    drawer_->SetTextFormat(id, u"%s!", longText.c_str());
    // The formatted result is 301 units long, so the cut at 255 drops the last 45 'あ' and the '!'.
    EXPECT_EQ(drawer_->FindText(id)->text, std::u16string(255, u'あ'));
    drawer_->SetTextFormat(id, u"%d枚", 42);
    EXPECT_EQ(drawer_->FindText(id)->text, u"42枚");
}

// Records, in order, whether each handled click was the right button.
struct Clicks : SendValue {
    std::vector<bool> right;
};

TEST_F(MessageDrawerTest, AClickableEntryTakesOneClickPerPressAndWaitsThreeFrames) {
    const RefObjId id = Add(u"button");
    RefObj<SendValue> clicks(new Clicks);
    drawer_->SetClickHandler(
        id,
        [](MessageDrawer::TextRecord*, bool right, RefObj<SendValue> parameter) {
            static_cast<Clicks*>(parameter.Get())->right.push_back(right);
        },
        clicks);
    map_->SetCameraZ(-0.5);
    map_->Run();
    // Mouse position (12, 25) lies inside the box that starts at the entry's (10, 20).
    map_->Run(); // the first draw places the mouse box
    const auto frame = [&](int buttons) {
        kit::headless::SetMouse(12, 25, buttons);
        map_->Run();
    };
    frame(1); // press
    frame(1); // held
    frame(0);
    frame(1); // a click
    frame(0);
    frame(1); // within three frames of it
    frame(0);
    frame(0);
    frame(2); // right button without the flag
    frame(0);
    drawer_->FindText(id)->buttonSprite->SetButtonStyle(1.0, true);
    frame(2);
    // The press at the first frame counts, and so does the click three frames later. The click two
    // frames after that is ignored, as is the right button before SetButtonStyle enables it. The
    // last right press counts.
    EXPECT_EQ(static_cast<Clicks*>(clicks.Get())->right, (std::vector<bool>{false, false, true}));
}

} // namespace
