/*
 * Drives a CommandWindow menu on a small scenario map through the input bits passed to Frame. It
 * covers held-key repeat, the cursor limits, deciding and cancelling, the latch on keys held when
 * the menu opens, configured keyboard keys, an empty menu and the cursor's drawing. Receiver
 * records each answer the window sends. A test can therefore check both the answer and its timing:
 * the menu closes over ten frames and answers only when that close ends.
 */
#include "ScenarioFixture.h"

#include "ui/CommandWindow.h"
#include "ui/MenuCursor.h"

#include <algorithm>

namespace {

using namespace MenuInput;

struct Receiver : CommandWindow::CommandReceiver {
    void OnCommandSelected(bool cancelled, int32_t id) override {
        // Answers are kept in call order, so a test can compare the whole sequence or the last
        // one.
        answers.push_back({cancelled, id});
    }
    std::vector<std::pair<bool, int32_t>> answers;
};

class CommandWindowTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        RegisterInfo();
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5));
        map_->SetCameraZ(-0.5);
        map_->Run();
    }
    // A menu of n items with ids 10, 11, ...; opened (ten frames) with nothing held.
    CommandWindow* Menu(int n, bool cancellable = true, bool keys = false) {
        std::vector<CommandItem> items;
        for (int i = 0; i < n; ++i) {
            // Ids start at 10, so an answer's id minus 10 is the cursor row; for example, 11 is
            // the second item.
            items.emplace_back(10 + i, u"item" + FromUtf8(std::to_string(i)));
        }
        // The window sits at (100, 50) with z -0.1; keys selects the configured keyboard keys
        // instead of the frame bits.
        auto* menu = new CommandWindow(&receiver_, items, cancellable, keys, 100, 50, -0.1);
        map_->AddSprite(RefObj<Sprite>(menu));
        // Ten runs cover the opening, so a test's first input reaches an open menu.
        for (int i = 0; i < 10; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(menu->GetState(), GeneralWindow::kOpen);
        return menu;
    }

    MapScenarioCommon* map_ = nullptr;
    Receiver receiver_;
};

TEST_F(CommandWindowTest, AHeldDirectionRepeatsOnFrames1_11_13_15) {
    CommandWindow* menu = Menu(20);
    std::vector<int> moves;
    int32_t cursor = menu->GetCursor();
    // A held direction moves at once, again after ten more frames, then every second frame: frames
    // 1, 11, 13 and 15 take the cursor from 0 to 4.
    for (int frame = 1; frame <= 16; ++frame) {
        Frame(map_, kDown);
        if (menu->GetCursor() != cursor) {
            moves.push_back(frame);
            cursor = menu->GetCursor();
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 11, 13, 15}));
    Frame(map_, 0);
    // After a release, a new press moves at once, from 4 to 5.
    Frame(map_, kDown); // released and pressed again: at once
    EXPECT_EQ(menu->GetCursor(), 5);
    Frame(map_, 0);
    // With up and down together, up is taken, moving from 5 to 4.
    Frame(map_, kUp | kDown); // up wins
    EXPECT_EQ(menu->GetCursor(), 4);
}

TEST_F(CommandWindowTest, TheCursorStopsAtBothEnds) {
    CommandWindow* menu = Menu(2);
    Frame(map_, kUp);
    EXPECT_EQ(menu->GetCursor(), 0);
    Frame(map_, 0);
    Frame(map_, kDown);
    Frame(map_, 0);
    // The second press finds the cursor on the last of the two items and leaves it there.
    Frame(map_, kDown);
    EXPECT_EQ(menu->GetCursor(), 1);
}

TEST_F(CommandWindowTest, DecidingClosesTheMenuAndAnswersTenFramesLater) {
    CommandWindow* menu = Menu(3);
    const RefObjId list = menu->GetListId();
    ASSERT_NE(Drawer()->FindText(list), nullptr);
    EXPECT_EQ(Drawer()->FindText(list)->text, u"item0\nitem1\nitem2");
    // The list text sits 40 right of and 16 below the window's corner at (100, 50).
    EXPECT_EQ(Drawer()->FindText(list)->x, 140);
    EXPECT_EQ(Drawer()->FindText(list)->y, 66);
    Frame(map_, kDown);
    // The cursor is on the second item, so the answer is not cancelled and carries id 11.
    Frame(map_, kDecide | kCancel); // decide wins
    EXPECT_EQ(Drawer()->FindText(list), nullptr) << "the list vanishes with the key";
    for (int i = 0; i < 9; ++i) {
        Frame(map_, 0);
    }
    EXPECT_TRUE(receiver_.answers.empty());
    Frame(map_, 0);
    EXPECT_EQ(receiver_.answers, (std::vector<std::pair<bool, int32_t>>{{false, 11}}));
}

TEST_F(CommandWindowTest, KeysHeldWhenTheMenuOpensDoNothingUntilReleased) {
    std::vector<CommandItem> items{{1, u"a"}, {2, u"b"}};
    auto* menu = new CommandWindow(&receiver_, items, true, false, 0, 0, -0.1);
    map_->AddSprite(RefObj<Sprite>(menu));
    for (int i = 0; i < 14; ++i) {
        // The decide key is held through the ten opening frames and four more without effect.
        Frame(map_, kDecide); // the key that opened the menu
    }
    EXPECT_EQ(menu->GetState(), GeneralWindow::kOpen);
    Frame(map_, 0);
    // Only a press after a frame with no keys closes the menu.
    Frame(map_, kDecide);
    EXPECT_EQ(menu->GetState(), GeneralWindow::kClosing);
}

TEST_F(CommandWindowTest, CancelAnswersWithTheItemUnderTheCursorOnlyWhenCancellable) {
    CommandWindow* fixed = Menu(2, false);
    // A menu built as not cancellable ignores cancel.
    Frame(map_, kCancel);
    EXPECT_EQ(fixed->GetState(), GeneralWindow::kOpen);
    Frame(map_, kCancel | kDecide); // a held cancel still latches decide
    EXPECT_EQ(fixed->GetState(), GeneralWindow::kOpen);
    // Removes it at once so the next menu's answers are the only ones recorded.
    fixed->CloseImmediately();

    CommandWindow* menu = Menu(2, true);
    Frame(map_, kDown);
    Frame(map_, kCancel);
    for (int i = 0; i < 10; ++i) {
        Frame(map_, 0);
    }
    EXPECT_TRUE(menu->IsCancelled());
    // Cancelling still reports the item under the cursor, here id 11, flagged as cancelled.
    EXPECT_EQ(receiver_.answers.back(), (std::pair<bool, int32_t>{true, 11}));
}

TEST_F(CommandWindowTest, TheConfiguredKeysDecideWhenAsked) {
    CommonUse::SetDefaultKeyConfig();
    CommandWindow* menu = Menu(2, true, true);
    Frame(map_, kDecide);
    EXPECT_EQ(menu->GetState(), GeneralWindow::kOpen) << "the frame bits do not count";
    // Only a key through the headless keyboard counts when the menu was asked to use the
    // configured keys.
    kit::headless::SetKey(0x2C, true);
    Frame(map_, 0);
    kit::headless::SetKey(0x2C, false);
    EXPECT_EQ(menu->GetState(), GeneralWindow::kClosing);
}

TEST_F(CommandWindowTest, AMenuWithoutItemsCanOnlyBeCancelled) {
    CommandWindow* menu = Menu(0);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: CommandWindow::CommandWindow コマンドがありません"}));
    Frame(map_, kDown);
    Frame(map_, kDecide);
    EXPECT_EQ(menu->GetState(), GeneralWindow::kOpen);
    Frame(map_, 0);
    Frame(map_, kCancel);
    for (int i = 0; i < 10; ++i) {
        Frame(map_, 0);
    }
    // Its only answer is a cancel with id -1.
    EXPECT_EQ(receiver_.answers, (std::vector<std::pair<bool, int32_t>>{{true, -1}}));
}

TEST_F(CommandWindowTest, TheCursorIsDrawnBesideTheItemAndAnimates) {
    CommandWindow* menu = Menu(3);
    Frame(map_, kDown);
    Frame(map_, 0);
    kit::headless::RecordCalls({"DrawImageRotated"});
    std::vector<std::string> calls;
    // Eight frames cover a full cycle of both cursor pictures.
    for (int i = 0; i < 8; ++i) {
        Frame(map_, 0);
        for (const std::string& call : kit::headless::TakeCallLog()) {
            calls.push_back(call);
        }
    }
    // Window at (100, 50): the cursor at (122, 50 + 11 + 16 + 24), two pictures of 4 frames.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].substr(0, 25), "DrawImageRotated(122,101,");
    // The two cursor pictures, four frames each.
    for (const std::string& call : calls) {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 4) << call;
    }
    EXPECT_EQ(menu->GetCursor(), 1);
}

} // namespace
