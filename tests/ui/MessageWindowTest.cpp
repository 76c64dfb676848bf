/*
 * Drives MessageWindow on a scenario map whose common store holds kScript under the key テスト. A
 * window is built either from literal text and flags or from a store, key and label. Its text
 * lives as an entry in the common MessageDrawer, so visibility is checked through Shown. The tests
 * step frames through Frame, and they supply headless keys and the menu input word. Exit-code and
 * close callbacks append to closing_, so each test can check their order, and TearDown releases
 * every key so a key held by a failing test does not carry over.
 */
#include "ScenarioFixture.h"

#include "ui/CommandWindow.h"
#include "ui/FaceWindow.h"
#include "ui/MessageWindow.h"

namespace {

// Scan codes of Z and X, the keys these tests use to decide and cancel.
constexpr int kScanZ = 0x2C, kScanX = 0x2D;
constexpr int32_t kMenuDown = 1; // the down bit of the menu input word

// The window's scripts.
const std::u16string kScript =
    u"*ok\\\\"
    u"#msg\\:value\\=一行目\\n二行目\\,type\\=ok\\\\"
    u"#msg\\:value\\=次\\,type\\=ok\\\\"
    u"#exit\\:\\\\"
    u"*yesno\\\\"
    u"#msg\\:value\\=行く？\\,type\\=yes/no\\,select_yes\\=*はい\\,select_no\\=*いいえ\\\\"
    u"*はい\\\\"
    u"#msg\\:value\\=はい\\,type\\=ok\\\\"
    u"#exit\\:return\\=2\\\\"
    u"*いいえ\\\\"
    u"#msg\\:value\\=いいえ\\,type\\=ok\\\\"
    u"#exit\\:\\\\"
    u"*face\\\\"
    u"#msg\\:value\\=a\\,type\\=ok\\,face_character_name\\=info\\,"
    u"face_animation_name\\=顔ウィンドウ\\\\"
    u"#msg\\:value\\=b\\,type\\=ok\\\\"
    u"#msg\\:value\\=c\\,type\\=ok\\,face_character_name\\=info\\,"
    u"face_animation_name\\=顔ウィンドウ\\\\"
    u"#exit\\:\\\\"
    u"*untyped\\\\"
    u"#msg\\:value\\=止まる\\\\"
    u"#exit\\:";

// Holds callback names in the order they fire, plus the last exit-code arguments. The yes/no test
// resets it on each pass.
struct Closing {
    std::vector<std::string> calls;
    std::u16string key, label, code;
};

// The code is stored as a string. It is "2" after #exit with return=2 and empty when the window is
// closed from outside.
void OnExitCode(const std::u16string& key, const std::u16string& label,
                const ThreeTypesHolder& code, void* context) {
    auto* closing = static_cast<Closing*>(context);
    closing->calls.push_back("exit code");
    closing->key = key;
    closing->label = label;
    closing->code = code.GetString();
}

void OnClose(void* context) {
    static_cast<Closing*>(context)->calls.push_back("close");
}

class MessageWindowTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        CommonUse::SetDefaultKeyConfig();
        RegisterInfo();
        // The store maps the key テスト to kScript, which every Script window runs.
        map_ = MakeScenarioMap(EmptyMap(4, 3, 5), u"0/0/2000/600", {{u"テスト", kScript}});
        map_->SetCameraZ(-0.5);
        // One run settles the map before any window is added.
        map_->Run();
    }
    void TearDown() override {
        // Keys are process-wide headless state, so a key left held would leak into the next test.
        kit::headless::ReleaseAllKeys();
        ScenarioWorld::TearDown();
    }
    MessageWindow* Add(MessageWindow* window) {
        map_->AddSprite(RefObj<Sprite>(window));
        return window;
    }
    // Builds a window that runs the common store from label, with both callbacks writing to
    // closing_.
    MessageWindow* Script(const std::u16string& label) {
        MessageWindow* window =
            Add(new MessageWindow(CommonStore, false, u"テスト", label, 10, 10, -0.1));
        window->SetExitCodeCallback(&OnExitCode, &closing_);
        window->SetCloseCallback(&OnClose, &closing_);
        return window;
    }
    // Runs frames until the window is open (at most 20).
    void UntilOpen(MessageWindow* window) {
        for (int i = 0; i < 20 && window->GetState() != GeneralWindow::kOpen; ++i) {
            Frame(map_);
        }
        ASSERT_EQ(window->GetState(), GeneralWindow::kOpen);
    }
    // A frame without keys, then the key pressed for one frame and let go in the next. (A
    // message's decide latch is set when it shows, so the key must be seen released once.)
    void Press(int scanCode) {
        Frame(map_);
        kit::headless::SetKey(scanCode, true);
        Frame(map_);
        kit::headless::SetKey(scanCode, false);
        Frame(map_);
    }
    bool Shown(const MessageWindow* window) {
        // A window without a drawer entry counts as hidden, as a one-shot window is once it starts
        // closing.
        const MessageDrawer::TextRecord* entry = Drawer()->FindText(window->GetMessageId());
        return entry && entry->shown;
    }
    CommandWindow* Choice() {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(CommandWindow), true, true);
        // Takes the first CommandWindow on the map, which is the yes/no menu. It returns null when
        // none exists.
        return found.empty() ? nullptr : static_cast<CommandWindow*>(found[0]);
    }

    MapScenarioCommon* map_ = nullptr;
    Closing closing_;
};

TEST_F(MessageWindowTest, LinesBreakAfter22CharactersOr17InTheSmallWindow) {
    const std::u16string thirty(30, u'あ');
    const std::u16string exact(22, u'い');
    struct Case {
        std::u16string text;
        bool small;
        std::u16string shown;
    };
    const Case cases[] = {
        {thirty, false, std::u16string(22, u'あ') + u"\n" + std::u16string(8, u'あ')},
        {thirty, true, std::u16string(17, u'あ') + u"\n" + std::u16string(13, u'あ')},
        {exact, false, exact + u"\n"},
        {exact + u"\nx", false, exact + u"\n\nx"},
        {u"ab\ncd", true, u"ab\ncd"},
    };
    for (const Case& c : cases) {
        // A full 22-unit line still gets a break, so an existing \n after it becomes an empty
        // line. Shorter lines keep their own breaks.
        EXPECT_EQ(MessageWindow::BreakLines(c.text, c.small), c.shown);
    }
    // Drawn open, the entry holds the broken text 21 pixels below the window's corner.
    MessageWindow* window = Add(new MessageWindow(true, false, true, thirty, 10, 10, -0.1));
    UntilOpen(window);
    Frame(map_);
    const MessageDrawer::TextRecord* entry = Drawer()->FindText(window->GetMessageId());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, cases[0].shown);
    // With the window at (10, 10), the text sits 10 pixels right and 21 pixels below the corner.
    EXPECT_EQ(entry->x, 20.0);
    EXPECT_EQ(entry->y, 31.0);
}

TEST_F(MessageWindowTest, AnAutoClosingWindowOpensInTenShowsSixtyAndClosesInTen) {
    MessageWindow* window = Add(new MessageWindow(false, false, true, u"やあ", 10, 10, -0.1));
    window->SetCloseCallback(&OnClose, &closing_);
    const RefObjId id = window->GetId();
    int opened = -1, closing = -1, gone = -1;
    for (int frame = 1; frame <= 100 && gone < 0; ++frame) {
        Frame(map_);
        // Disappearance is tested first, since the window pointer is not touched after that point.
        if (!map_->ContainsSprite(id, true)) {
            gone = frame;
            break;
        }
        if (opened < 0 && window->GetState() == GeneralWindow::kOpen) {
            opened = frame;
            EXPECT_TRUE(Shown(window));
        }
        if (closing < 0 && window->GetState() == GeneralWindow::kClosing) {
            closing = frame;
            EXPECT_EQ(Drawer()->FindText(window->GetMessageId()), nullptr)
                << "a one-shot window's text goes at once";
        }
    }
    EXPECT_EQ(opened, 10);
    // The window opens in frame 10 and shows for 60 frames, so it starts closing in frame 69.
    EXPECT_EQ(closing, 69);
    EXPECT_EQ(gone, 80) << "closed in frame 79, out of the map at the next run";
    EXPECT_EQ(closing_.calls, std::vector<std::string>{"close"});
}

TEST_F(MessageWindowTest, AKeyClosingWindowClosesInItsFirstOpenFrameOnEitherKey) {
    for (int key : {kScanZ, kScanX}) {
        MessageWindow* window = Add(new MessageWindow(true, false, false, u"やあ", 10, 10, -0.1));
        // The key is held while the window opens, and it still closes the window on the first
        // frame it is open.
        kit::headless::SetKey(key, true);
        for (int i = 0; i < 10; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(window->GetState(), GeneralWindow::kClosing) << key;
        kit::headless::SetKey(key, false);
        for (int i = 0; i < 10; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(window->GetState(), GeneralWindow::kClosed);
        // Ten more frames finish the closing. The window stays on the map and can be reopened.
        EXPECT_TRUE(map_->ContainsSprite(window->GetId(), false)) << "a reusable window stays";

        // Refilled and opened again, the new text shows only once open.
        window->SetText(u"また");
        window->Open();
        Frame(map_);
        // After one frame the window is still opening, and the new text is not shown yet.
        EXPECT_FALSE(Shown(window));
        UntilOpen(window);
        EXPECT_TRUE(Shown(window));
        EXPECT_EQ(window->GetText(), u"また");
        window->CloseAndRemove();
    }
}

TEST_F(MessageWindowTest, AnOkMessageWaitsForTheDecideKeyAndShowsItsLineFeed) {
    MessageWindow* window = Script(u"*ok");
    UntilOpen(window);
    EXPECT_EQ(window->GetText(), u"一行目\n二行目");
    EXPECT_EQ(window->GetWaitState(), MessageWindow::kWaitingForKey);
    for (int i = 0; i < 5; ++i) {
        Frame(map_);
    }
    EXPECT_EQ(window->GetText(), u"一行目\n二行目") << "it waits";
    Press(kScanZ);
    EXPECT_EQ(window->GetText(), u"次");
    // The held cancel key advances one message a frame.
    kit::headless::SetKey(kScanX, true);
    Frame(map_);
    Frame(map_);
    EXPECT_EQ(window->GetState(), GeneralWindow::kClosing);
    // The close callback fires only when the closing animation ends, within the next ten frames.
    EXPECT_EQ(closing_.calls, std::vector<std::string>{});
    kit::headless::SetKey(kScanX, false);
    for (int i = 0; i < 10; ++i) {
        Frame(map_);
    }
    EXPECT_EQ(closing_.calls, std::vector<std::string>{"close"}) << "no return: no exit code";
}

TEST_F(MessageWindowTest, YesNoContinuesAtTheChosenLabelAndExitHandsBackItsCode) {
    for (bool yes : {true, false}) {
        closing_ = {};
        MessageWindow* window = Script(u"*yesno");
        UntilOpen(window);
        EXPECT_EQ(window->GetWaitState(), MessageWindow::kWaitingForChoice);
        CommandWindow* choice = Choice();
        ASSERT_NE(choice, nullptr);
        // The menu sits 184 pixels below the window's top.
        EXPECT_EQ(choice->GetY(), window->GetY() + 184);
        for (int i = 0; i < 12; ++i) {
            Frame(map_);
        }
        // The cancel key leaves the menu open because this question cannot be cancelled.
        Press(kScanX); // not cancellable
        EXPECT_EQ(choice->GetState(), GeneralWindow::kOpen);
        if (!yes) {
            // One frame with the down bit moves the cursor to the second choice, and the empty
            // frame after it releases it.
            Frame(map_, kMenuDown);
            Frame(map_);
        }
        Press(kScanZ);
        for (int i = 0; i < 12; ++i) {
            Frame(map_);
        }
        EXPECT_EQ(window->GetText(), yes ? u"はい" : u"いいえ");
        Press(kScanZ);
        for (int i = 0; i < 12; ++i) {
            Frame(map_);
        }
        if (yes) {
            EXPECT_EQ(closing_.calls, (std::vector<std::string>{"exit code", "close"}));
            EXPECT_EQ(closing_.code, u"2");
            EXPECT_EQ(closing_.key, u"テスト");
            // The exit callback reports the label the window started from, not the branch label
            // that ran #exit.
            EXPECT_EQ(closing_.label, u"*yesno");
        } else {
            // On this branch, #exit has no return value, so only the close callback fires.
            EXPECT_EQ(closing_.calls, std::vector<std::string>{"close"});
        }
    }
}

TEST_F(MessageWindowTest, ClosingTheWindowClosesItsYesNoMenuWithoutAnAnswer) {
    // As a skipped scene closes it: from outside, while the question shows.
    MessageWindow* window = Script(u"*yesno");
    UntilOpen(window);
    CommandWindow* choice = Choice();
    ASSERT_NE(choice, nullptr);
    const RefObjId choiceId = choice->GetId();
    const RefObjId windowId = window->GetId();
    for (int i = 0; i < 12; ++i) {
        Frame(map_);
    }
    window->CloseAndRemove();
    // The menu starts closing in the same call, and its list entry leaves the drawer at once.
    EXPECT_EQ(choice->GetState(), GeneralWindow::kClosing);
    EXPECT_EQ(Drawer()->FindText(choice->GetListId()), nullptr) << "its list goes at once";
    for (int i = 0; i < 15; ++i) {
        Frame(map_);
    }
    EXPECT_FALSE(map_->ContainsSprite(windowId, true));
    EXPECT_FALSE(map_->ContainsSprite(choiceId, true)) << "the menu went with its window";
    Press(kScanZ);
    // Closed as it stood: no choice reached the script, which would have returned 2.
    EXPECT_EQ(closing_.calls, (std::vector<std::string>{"exit code", "close"}));
    EXPECT_EQ(closing_.code, u"");
}

TEST_F(MessageWindowTest, AScriptFormWindowRunsTheStoreItIsGiven) {
    // A store of its own, whose script key the common store lacks.
    ASSERT_TRUE(writers::WriteContainer(
        "data/own.dat", {{u"戦い", u"*a\\\\#msg\\:value\\=自前\\,type\\=ok\\\\#exit\\:"}}));
    TaskListFactory own;
    own.Load(u"data\\own.dat", HexToString(kDataKeyHex));
    own.Convert(1);
    MessageWindow* window = Add(new MessageWindow(own, false, u"戦い", u"*a", 10, 10, -0.1));
    window->SetCloseCallback(&OnClose, &closing_);
    const RefObjId windowId = window->GetId();
    UntilOpen(window);
    EXPECT_EQ(&window->GetStore(), &own);
    EXPECT_EQ(window->GetText(), u"自前");
    Press(kScanZ);
    for (int i = 0; i < 12; ++i) {
        Frame(map_);
    }
    EXPECT_EQ(closing_.calls, std::vector<std::string>{"close"}) << "its #exit closed it";
    EXPECT_FALSE(map_->ContainsSprite(windowId, true));
}

TEST_F(MessageWindowTest, AFaceShowsOnlyBesideTheMessagesThatNameIt) {
    MessageWindow* window = Script(u"*face");
    UntilOpen(window);
    FaceWindow* face = window->GetFaceWindow();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetState(), GeneralWindow::kOpen);
    // The face window opens to the right of a message window placed at x 10.
    EXPECT_EQ(face->GetX(), 492.0);
    Press(kScanZ);
    EXPECT_EQ(window->GetText(), u"b");
    // Message b names no face, so the face window is already closed when b shows.
    EXPECT_EQ(face->GetState(), GeneralWindow::kClosed);
    Press(kScanZ);
    EXPECT_EQ(window->GetText(), u"c");
    EXPECT_EQ(window->GetFaceWindow(), face) << "the same face window comes back";
    EXPECT_EQ(face->GetState(), GeneralWindow::kOpen);
    Press(kScanZ);
    // #exit starts closing the face window together with the message window.
    EXPECT_EQ(face->GetState(), GeneralWindow::kClosing) << "#exit closes it beside the window";
}

TEST_F(MessageWindowTest, AMessageWithoutTypeStaysAndIsLoggedOnce) {
    MessageWindow* window = Script(u"*untyped");
    UntilOpen(window);
    for (int i = 0; i < 10; ++i) {
        Press(kScanZ);
    }
    // A #msg without a type never advances, however often the decide key is pressed.
    EXPECT_EQ(window->GetText(), u"止まる");
    EXPECT_EQ(window->GetState(), GeneralWindow::kOpen);
    const std::vector<std::string> lines = LogLines();
    // Ten presses still produce a single log line naming the script key and label.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("#msg without type"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("テスト *untyped"), std::string::npos) << lines[0];
}

} // namespace
