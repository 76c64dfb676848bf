// The option and key-configuration scenes on the sample data, entered the way the title's menu
// enters them, under the headless kit's keys.
#include "../kit/ScanCodes.h"
#include "SampleSceneTest.h"
#include "base/RefObjCleaner.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventKeyConfig.h"
#include "scenes/EventOption.h"
#include "scenes/EventTitle.h"
#include "scenes/MenuSceneInit.h"
#include "ui/MessageDrawer.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <functional>
#include <map>
#include <set>
#include <typeinfo>

namespace {

// The exact bytes key_config.dat must hold when the screen is left with the keys untouched,
// compared whole.
const std::vector<unsigned char> kDefaultKeyFile = {0x2C, 0, 0, 0, 0x2D, 0, 0, 0, 0x2E, 0, 0, 0,
                                                    0x2F, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0,
                                                    0x40, 0, 0, 0, 0x80, 0, 0, 0};

// Reads a file from the test's temporary directory as raw bytes, so binary files can be compared
// with byte vectors.
std::vector<unsigned char> FileBytes(const char* name) {
    const std::string text = TempDir::Read(name);
    return {text.begin(), text.end()};
}

std::u16string ShownText(RefObjId id) {
    MessageDrawer* drawer = GetMessageDrawer();
    const MessageDrawer::TextRecord* entry = drawer ? drawer->FindText(id) : nullptr;
    return entry ? entry->text : u"<none>";
}

// Null when there is no map or no sprite of type T; otherwise the first one collected, which the
// static_cast takes on the strength of the type filter.
template <class T> T* FirstOnMap() {
    std::vector<Sprite*> found;
    if (MapBase* map = CurrentMap.Get()) {
        map->CollectSpritesByType(found, typeid(T), true, true);
    }
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

// The title loads the data; frame 1 queues the menu scene under test, which runs from frame 2.
class MenuScenes : public SampleSceneTest {
protected:
    // Puts back every global these tests change, the frame hook, keys, pad, pending scene change,
    // difficulty and key configuration, and forgets the loaded data, so the tests do not depend on
    // their order.
    void TearDown() override {
        EventController::SetFrameHook(nullptr);
        kit::headless::ReleaseAllKeys();
        kit::headless::SetPad(0);
        SceneChangePending = false;
        GameDifficulty = 0;
        CommonUse::SetDefaultKeyConfig();
        ForgetLoadedData();
        DataTest::TearDown();
    }
    // Runs until the hook returns false; frames count from 1, the scene's first frame is 2.
    static void Run(SceneFactory scene, const std::function<bool(int frame)>& hook) {
        // The hook captures scene and hook by reference, which holds while Start runs inside this
        // call; TearDown clears the hook.
        EventController::SetFrameHook([&](int frame) {
            if (frame == 1) {
                QueueSceneSwitch(scene, nullptr);
            }
            // Frame 900 ends a run whose own hook never returns false.
            return frame < 900 && hook(frame);
        });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    // Pressed on frame `at` for two frames.
    static void Press(int frame, int at, int scan) {
        // The key is down on frames at and at + 1 and released on at + 2.
        if (frame == at) {
            kit::headless::SetKey(scan, true);
        } else if (frame == at + 2) {
            kit::headless::SetKey(scan, false);
        }
    }
    // Hold(frame, 15, 18, key) holds the key on frames 15, 16 and 17 and releases it on 18.
    static void Hold(int frame, int from, int to, int scan) {
        if (frame == from) {
            kit::headless::SetKey(scan, true);
        } else if (frame == to) {
            kit::headless::SetKey(scan, false);
        }
    }
    static EventOption::Cursor* OptionCursor() { return FirstOnMap<EventOption::Cursor>(); }
    static EventKeyConfig* KeyConfigScene() { return dynamic_cast<EventKeyConfig*>(CurrentScene); }
    // Empty when the game log has no "error:", otherwise the whole log, so a failed EXPECT_EQ
    // prints it.
    static std::string NoErrors() {
        const std::string log = TempDir::Read("gamelog.txt");
        return log.find("error:") == std::string::npos ? "" : log;
    }
};

// ---- the option screen ----

// The difficulty shown is the one read from "option.dat"; left and right change it only on the
// difficulty row, and the text follows.
TEST_F(MenuScenes, OptionShowsTheFilesDifficultyAndChangesItOnItsRowOnly) {
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(1)));
    std::u16string atStart, afterLeftOnKeys, afterLeft;
    int32_t difficultyOnKeys = -1;
    int rowOnKeys = -1;
    Run(&CreateOptionScene, [&](int frame) {
        const EventOption::Cursor* cursor = OptionCursor();
        if (frame == 5) {
            atStart = ShownText(cursor->GetValueTextId());
        }
        // Down at 10 moves to the key configuration row, where left at 15 and right at 20 must
        // leave GameDifficulty at 1; up at 30 returns to the difficulty row, and left at 35
        // changes 1 to 0, shown as 普通.
        Press(frame, 10, kScanDown);
        Press(frame, 15, kScanLeft);
        Press(frame, 20, kScanRight);
        if (frame == 25) {
            rowOnKeys = cursor->GetRow();
            difficultyOnKeys = GameDifficulty;
            afterLeftOnKeys = ShownText(cursor->GetValueTextId());
        }
        Press(frame, 30, kScanUp);
        Press(frame, 35, kScanLeft);
        if (frame == 40) {
            afterLeft = ShownText(cursor->GetValueTextId());
        }
        return frame < 40;
    });
    EXPECT_EQ(atStart, u"易しい");
    EXPECT_EQ(rowOnKeys, EventOption::Cursor::kKeyConfig);
    EXPECT_EQ(difficultyOnKeys, 1) << "left and right on キーコンフィグ change nothing";
    EXPECT_EQ(afterLeftOnKeys, u"易しい");
    EXPECT_EQ(GameDifficulty, 0);
    EXPECT_EQ(afterLeft, u"普通");
    EXPECT_EQ(NoErrors(), "");
}

// Decide or cancel held into the screen does nothing until released; decide and cancel together
// do nothing on the difficulty row and lead to the key configuration on its row.
TEST_F(MenuScenes, OptionHeldKeysWaitForAPressAndDecideWinsOverCancel) {
    // Both keys are down before the scene's first frame, so the scene starts with decide and
    // cancel already held.
    kit::headless::SetKey(kScanZ, true);
    kit::headless::SetKey(kScanX, true);
    bool leftWhileHeld = false, leftOnDifficultyRow = false;
    bool keyConfig = false, title = false;
    Run(&CreateOptionScene, [&](int frame) {
        if (frame >= 5 && frame < 30) {
            // Set if the cursor is gone or a scene change is pending on any frame from 5 to 29
            // while the keys stay held.
            leftWhileHeld = leftWhileHeld || !OptionCursor() || SceneChangePending;
        }
        if (frame == 30) {
            kit::headless::SetKey(kScanZ, false);
            kit::headless::SetKey(kScanX, false);
        }
        // Decide and cancel pressed together on the difficulty row, then checked over frames 36 to
        // 44.
        Press(frame, 35, kScanZ);
        Press(frame, 35, kScanX);
        if (frame > 35 && frame < 45) {
            leftOnDifficultyRow = leftOnDifficultyRow || !OptionCursor();
        }
        // Down at 45 to the key configuration row, then both keys together at 50: the key scene
        // must appear and the title never.
        Press(frame, 45, kScanDown);
        Press(frame, 50, kScanZ);
        Press(frame, 50, kScanX);
        keyConfig = keyConfig || KeyConfigScene() != nullptr;
        // Frames before 5 are skipped because the title is the scene that starts the run.
        title = title || (frame >= 5 && dynamic_cast<EventTitle*>(CurrentScene) != nullptr);
        return frame < 100;
    });
    EXPECT_FALSE(leftWhileHeld);
    EXPECT_FALSE(leftOnDifficultyRow);
    EXPECT_TRUE(keyConfig);
    EXPECT_FALSE(title);
    EXPECT_EQ(NoErrors(), "");
}

// Both ways out write the 4 bytes of "option.dat": easy is 01 00 00 00.
TEST_F(MenuScenes, OptionBothExitsWriteTheDifficulty) {
    struct Case {
        bool throughKeys;
        const char* where;
    };
    for (const Case& c : {Case{false, "cancel to the title"}, Case{true, "decide to the keys"}}) {
        SCOPED_TRACE(c.where);
        // Removed first so the bytes checked come from this case's exit alone.
        std::filesystem::remove("option.dat");
        bool arrived = false;
        Run(&CreateOptionScene, [&](int frame) {
            // Right at 10 changes the difficulty, and the file must then hold 1; the keys case
            // goes down to the key configuration row and decides, the other case cancels.
            Press(frame, 10, kScanRight);
            if (c.throughKeys) {
                Press(frame, 15, kScanDown);
            }
            Press(frame, 20, c.throughKeys ? kScanZ : kScanX);
            // Checked only after frame 22, once the exit key pressed at 20 has been released.
            arrived =
                frame > 22 && (c.throughKeys ? KeyConfigScene() != nullptr
                                             : dynamic_cast<EventTitle*>(CurrentScene) != nullptr);
            return !arrived;
        });
        kit::headless::ReleaseAllKeys();
        EXPECT_TRUE(arrived);
        EXPECT_EQ(FileBytes("option.dat"), (std::vector<unsigned char>{1, 0, 0, 0}));
    }
    EXPECT_EQ(NoErrors(), "");
}

// ---- the key configuration ----

TEST(KeyConfigRows, TheCursorSkipsBlanksAndHeadingsAndStopsAtTheEnds) {
    struct Case {
        int32_t from, direction, to;
    };
    // Rows 4 and 7 reach each other past 5 and 6, 10 reaches 12 past 11, and 12 reaches 14 past
    // 13; rows 1 and 14 are the ends, where a move outward stays put.
    const Case cases[] = {{4, 1, 7},   {12, 1, 14},  {7, -1, 4},  {1, -1, 1},
                          {14, 1, 14}, {14, -1, 12}, {10, 1, 12}, {1, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(EventKeyConfig::NextSelectableRow(c.from, c.direction), c.to)
            << c.from << " by " << c.direction;
    }
}

TEST(KeyConfigNames, CodesAreNamedByTheirRowType) {
    struct Case {
        int32_t code, type;
        std::u16string name;
    };
    // Joypad codes are one-bit masks from 0x10 for button 1: 0x800 is 0x10 shifted 7 places,
    // button 8, and 0x80000 shifted 15, button 16. 0x30 has two bits and gets no name, and so do
    // keyboard codes outside the named set and any code on the reset row.
    const Case cases[] = {
        {0x10, EventKeyConfig::kKeyboard, u"Qキー"},
        {0x26, EventKeyConfig::kKeyboard, u"Lキー"},
        {0x39, EventKeyConfig::kKeyboard, u"スペースキー"},
        {0x3A, EventKeyConfig::kKeyboard, u""},
        {-1, EventKeyConfig::kKeyboard, u""},
        {0x10, EventKeyConfig::kJoypad, u"ボタン1"},
        {0x800, EventKeyConfig::kJoypad, u"ボタン8"},
        {0x80000, EventKeyConfig::kJoypad, u"ボタン16"},
        {0x30, EventKeyConfig::kJoypad, u""},
        {0x2C, EventKeyConfig::kReset, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventKeyConfig::KeyName(c.code, c.type), c.name) << std::hex << c.code;
    }
}

// Cancel on any row leaves and writes the current keys: untouched, the default file.
TEST_F(MenuScenes, KeyConfigCancelOnAnyRowWritesTheFile) {
    // 0, 4 and 8 downs from row 1 land on rows 1, 7 and 12, with the skipping that KeyConfigRows
    // checks.
    for (int downs : {0, 4, 8}) {
        SCOPED_TRACE(downs);
        std::filesystem::remove("key_config.dat");
        int row = -1;
        bool option = false;
        Run(&CreateKeyConfigScene, [&](int frame) {
            for (int i = 0; i < downs; ++i) {
                // One press every 4 frames from frame 10; the eighth comes at 38 and is released
                // at 40, before the row is read at 45.
                Press(frame, 10 + 4 * i, kScanDown);
            }
            if (frame == 45) {
                row = KeyConfigScene()->GetSelectedRow();
            }
            // Cancel at 50; the run ends once the option scene is current.
            Press(frame, 50, kScanX);
            option = dynamic_cast<EventOption*>(CurrentScene) != nullptr;
            return !option;
        });
        kit::headless::ReleaseAllKeys();
        EXPECT_EQ(row, (std::map<int, int>{{0, 1}, {4, 7}, {8, 12}}.at(downs)));
        EXPECT_TRUE(option) << "back to the option screen";
        // Untouched keys must write kDefaultKeyFile whatever row the cancel came from.
        EXPECT_EQ(FileBytes("key_config.dat"), kDefaultKeyFile);
    }
    EXPECT_EQ(NoErrors(), "");
}

// "リセット" restores Z, X, C, V and buttons 1 to 4 and redraws all eight values; the file is not
// written until the screen is left.
TEST_F(MenuScenes, KeyConfigResetRestoresAndRedrawsWithoutWriting) {
    writers::KeyConfig keys;
    // Keys and pad masks other than the reset values are written before the scene starts, so the
    // first reading differs from the second.
    keys.keys = {0x10, 0x11, 0x12, 0x39};
    keys.padMasks = {0x800, 0x400, 0x200, 0x100};
    const writers::Bytes file = writers::BuildKeyConfigFile(keys);
    ASSERT_TRUE(writers::WriteFile("key_config.dat", file));
    std::vector<std::u16string> before, after;
    auto values = [] {
        std::vector<std::u16string> texts;
        const EventKeyConfig* scene = KeyConfigScene();
        // Rows 1 to 4 hold keyboard keys and rows 7 to 10 joypad buttons; GetValueTextIds is
        // indexed by row.
        for (int row : {1, 2, 3, 4, 7, 8, 9, 10}) {
            texts.push_back(ShownText(scene->GetValueTextIds()[static_cast<size_t>(row)]));
        }
        return texts;
    };
    Run(&CreateKeyConfigScene, [&](int frame) {
        if (frame == 5) {
            before = values();
        }
        for (int i = 0; i < 8; ++i) {
            // Eight downs from row 1 pass 2, 3, 4, 7, 8, 9 and 10 and stop on row 12, where decide
            // at 50 resets.
            Press(frame, 10 + 4 * i, kScanDown);
        }
        Press(frame, 50, kScanZ);
        if (frame == 55) {
            after = values();
        }
        return frame < 55;
    });
    EXPECT_EQ(before,
              (std::vector<std::u16string>{u"Qキー", u"Wキー", u"Eキー", u"スペースキー",
                                           u"ボタン8", u"ボタン7", u"ボタン6", u"ボタン5"}));
    EXPECT_EQ(after, (std::vector<std::u16string>{u"Zキー", u"Xキー", u"Cキー", u"Vキー",
                                                  u"ボタン1", u"ボタン2", u"ボタン3", u"ボタン4"}));
    // The reset changes the live KeyConfigKeys and KeyConfigPadMasks, while the file on disk still
    // holds what was written at the start.
    EXPECT_EQ(KeyConfigKeys[3], 0x2F);
    EXPECT_EQ(KeyConfigPadMasks[0], 0x10);
    EXPECT_EQ(TempDir::Read("key_config.dat"), std::string(file.begin(), file.end()));
}

// The charts lie where their caps lie; the pointer starts at the chart's top left, moves 6 pixels
// a frame each way (diagonals combine) and stays inside; cancel keeps the key and the cancel that
// closed the chart does not leave the screen; decide takes the cap under the pointer.
TEST_F(MenuScenes, KeyConfigChartPointerMovesClampsCancelsAndPicks) {
    WorldRect keyboard, joypad;
    std::set<int32_t> keyboardCodes, joypadCodes;
    std::map<int, std::pair<double, double>> at; // the pointer by frame
    bool capturingAfterCancel = true, leftAfterCancel = false;
    int32_t keyAfterCancel = 0;
    std::u16string shownAfterPick;
    Run(&CreateKeyConfigScene, [&](int frame) {
        EventKeyConfig* scene = KeyConfigScene();
        if (frame == 5) {
            keyboard = scene->GetKeyboardArea();
            joypad = scene->GetJoypadArea();
            std::vector<Sprite*> chips;
            CurrentMap.Get()->CollectSpritesByType(chips, typeid(EventKeyConfig::KeyChip), false,
                                                   false);
            for (Sprite* s : chips) {
                auto* chip = static_cast<EventKeyConfig::KeyChip*>(s);
                (chip->GetX() < 40 ? keyboardCodes : joypadCodes).insert(chip->GetCode());
            }
        }
        // The pointer opens at the chart's top left, (-280, 140).
        Press(frame, 10, kScanZ); // row 1: the keyboard chart
        // Left and up held at the top left move nothing; right and down, held on frames 20 to 22,
        // take three diagonal steps to (-262, 158).
        Hold(frame, 15, 18, kScanLeft);
        Hold(frame, 15, 18, kScanUp);
        Hold(frame, 20, 23, kScanRight);
        Hold(frame, 20, 23, kScanDown);
        // Right is held long enough to reach the chart's right edge at x 8 and stay there.
        Hold(frame, 30, 90, kScanRight);
        // Records the pointer on each frame it exists, so the checks below read positions by
        // frame.
        if (const auto* pointer = FirstOnMap<EventKeyConfig::Cursor2>()) {
            at[frame] = {pointer->GetX(), pointer->GetY()};
        }
        // Cancel at 95 closes the chart; at frame 100 capturing must be off and KeyConfigKeys[0]
        // still 0x2C.
        Press(frame, 95, kScanX);
        if (frame == 100) {
            capturingAfterCancel = scene->IsCapturing();
            keyAfterCancel = KeyConfigKeys[0];
        }
        if (frame > 100 && frame < 120) {
            // The cancel of frame 95 is released at 97; this records whether capturing came back
            // on during frames 101 to 119.
            leftAfterCancel = leftAfterCancel || scene->IsCapturing();
        }
        // Decide at 120 reopens the chart; down held five frames and right four move the pointer
        // onto a cap on the second line, and decide at 135 stores its code, 0x1F, shown as Sキー.
        Press(frame, 120, kScanZ);
        Hold(frame, 125, 130, kScanDown); // onto the second line
        Hold(frame, 125, 129, kScanRight);
        Press(frame, 135, kScanZ);
        if (frame == 140) {
            shownAfterPick = ShownText(scene->GetValueTextIds()[1]);
        }
        return frame < 140;
    });
    EXPECT_EQ(keyboard, (WorldRect{-280, 140, 8, 204}));
    EXPECT_EQ(joypad, (WorldRect{60, 140, 284, 172}));
    EXPECT_EQ(keyboardCodes.size(), 27u);
    EXPECT_EQ(joypadCodes.size(), 16u);
    EXPECT_TRUE(keyboardCodes.count(0x39) && joypadCodes.count(0x80000));
    using Point = std::pair<double, double>;
    EXPECT_EQ(at[14], (Point{-280, 140}));
    EXPECT_EQ(at[20], (Point{-280, 140})) << "left and up stop at the chart's edges";
    EXPECT_EQ(at[26], (Point{-262, 158})) << "three diagonal steps of 6";
    EXPECT_EQ(at[33], (Point{-250, 158}));
    EXPECT_EQ(at[92], (Point{8, 158})) << "right stops at the last cap";
    EXPECT_FALSE(capturingAfterCancel);
    EXPECT_EQ(keyAfterCancel, 0x2C) << "cancel keeps the key";
    EXPECT_FALSE(leftAfterCancel) << "the cancel that closed the chart does not leave";
    EXPECT_EQ(KeyConfigKeys[0], 0x1F);
    EXPECT_EQ(shownAfterPick, u"Sキー");
    EXPECT_EQ(NoErrors(), "");
}

// Without the "blank" row the menu scenes have nothing to draw on: the game ends with a log line.
TEST_F(MenuScenes, WithoutTheBlankRowTheMenuSceneEndsTheGame) {
    // The map definitions hold only a field entry, so MenuSceneInit finds no blank map and must
    // end the process with the log line checked below.
    LoadCommonStore(
        {{u"マップ定義", Rows({u"#define\\:map_name\\=field\\,file_path\\=data\\field.mpda"})}});
    RefObjCleaner::Begin();
    EXPECT_THROW(MenuSceneInit(), ProcessEnded);
    RefObjCleaner::End();
    EXPECT_EQ(LogLines().back(), "error: MenuSceneInit  マップ定義にblankがありません");
}

} // namespace
