#include "scenes/EventTitle.h"
#include "../kit/ScanCodes.h"
#include "DataTestSupport.h"
#include "SampleData.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "enemies/EnemyInfo.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "items/ItemDefinition.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"
#include "world/MapTitle.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

class Title : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
    }
    void TearDown() override {
        EventController::SetFrameHook(nullptr);
        kit::headless::OnPresent(nullptr);
        kit::headless::SetPad(0);
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        GameDifficulty = 0;
        ResetFlagArray(GalleryFlags);
        ForgetLoadedData();
        DataTest::TearDown();
    }
    // Runs the title's set-up and its first frame; duringFrame sees the running title.
    static void RunTitle(const std::function<void()>& duringFrame = nullptr) {
        EventController::SetFrameHook([&](int frame) {
            if (frame == 1 && duringFrame) {
                duringFrame();
            }
            return frame < 1;
        });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    static long Count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }
};

TEST_F(Title, FirstEntryLoadsTheDataBehindTheLoadingText) {
    CopySampleData();
    writers::KeyConfig keys;
    keys.keys[0] = 0x1E;
    ASSERT_TRUE(writers::WriteFile("key_config.dat", writers::BuildKeyConfigFile(keys)));
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(1)));
    std::array<int16_t, 512> flags{};
    flags[4] = 1;
    ASSERT_TRUE(writers::WriteFile("g.dat", writers::BuildGalleryFile(flags)));
    KeyConfigKeys[1] = 0x10; // the defaults come first, then the file
    ResetFlagArray(GameFlags);
    GameFlags[7] = 1; // the game reset clears it
    DeepestFloorReached = 3;

    MapTitle* map = nullptr;
    MapPoint camera;
    Sound* music = nullptr;
    kit::headless::RecordCalls({"PresentFrame"});
    RunTitle([&] {
        map = dynamic_cast<MapTitle*>(CurrentScene->GetRootMap());
        if (map) {
            camera = map->GetCamera();
            EXPECT_EQ(map->GetMapData().layerCount, 3);
        }
        EXPECT_NE(CurrentScene->GetHitChecker(), nullptr);
        // The scene's text drawer lives in its map.
        ASSERT_NE(GetMessageDrawer(), nullptr);
        EXPECT_TRUE(map && map->ContainsSprite(GetMessageDrawer()->GetId(), true));
        EXPECT_NE(CommonUse::GetSpriteCharacterTable(), nullptr);
        music = CommonUse::GetEventBGM();
    });
    EXPECT_EQ(KeyConfigKeys[0], 0x1E);
    EXPECT_EQ(KeyConfigKeys[1], 0x2D);
    EXPECT_EQ(GameDifficulty, 1);
    EXPECT_EQ(GalleryFlags[4], 1);
    EXPECT_EQ(GameFlags[7], 0);
    EXPECT_EQ(DeepestFloorReached, 0);

    EXPECT_FALSE(CommonStore.ConvertedList().empty());
    EXPECT_FALSE(BattleStore.ConvertedList().empty());
    EXPECT_NE(SpriteCharacterRegistry::Get(u"info"), nullptr);
    EXPECT_NE(SETable.Get(u"decision"), nullptr);
    EXPECT_EQ(EasyModeMultipliers[kEasyDammageMag], 0.5);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(camera.x, 200.0);
    EXPECT_EQ(camera.y, 150.0);
    EXPECT_EQ(camera.z, -0.5);
    EXPECT_NE(music, nullptr) << "the title's row names its music";

    EXPECT_EQ(FindItemDefinition(u"ItemKnife"), &ItemDefinitionList.front());
    EXPECT_NE(FindEnemyInfo(u"TrapTreasure"), nullptr);
    // The text at 0% and after each of fourteen steps (every table empty), then the first frame.
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 16);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

// Each present of the loading text names the steps done since the one before, so the order of
// the steps shows, not only their results.
TEST_F(Title, SetUpRunsItsStepsInOrder) {
    CopySampleData();
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(1)));
    std::array<int16_t, 512> flags{};
    flags[4] = 1;
    ASSERT_TRUE(writers::WriteFile("g.dat", writers::BuildGalleryFile(flags)));
    ResetFlagArray(GameFlags);
    GameFlags[7] = 1;
    int leftOver = 0; // what a scenario scene left behind
    CurrentScenarioMap = reinterpret_cast<MapScenarioCommon*>(&leftOver);
    GalleryReplay = true;

    const std::vector<std::pair<std::string, std::function<bool()>>> marks = {
        {"globals cleared", [] { return !CurrentScenarioMap && !GalleryReplay; }},
        {"option", [] { return GameDifficulty == 1; }},
        {"common", [] { return EasyModeMultipliers[kEasyDammageMag] == 0.5; }},
        {"battle", [] { return !BattleStore.ConvertedList().empty(); }},
        {"map", [] { return CurrentMap.Get() != nullptr; }},
        {"characters", [] { return CommonUse::GetSpriteCharacterTable() != nullptr; }},
        {"hit checker", [] { return CommonUse::GetHitChecker() != nullptr; }},
        {"music", [] { return CommonUse::GetEventBGM() != nullptr; }},
        {"effects", [] { return !SETable.Empty(); }},
        {"reset", [] { return GameFlags[7] == 0; }},
        {"gallery", [] { return GalleryFlags[4] == 1; }},
        {"items", [] { return !ItemDefinitionList.empty(); }},
        {"enemies", [] { return !EnemyInfoList.empty(); }},
    };
    std::vector<bool> done(marks.size());
    std::vector<std::string> presents;
    kit::headless::OnPresent([&] {
        std::string now;
        for (size_t i = 0; i < marks.size(); ++i) {
            if (!done[i] && marks[i].second()) {
                done[i] = true;
                now += (now.empty() ? "" : "+") + marks[i].first;
            }
        }
        presents.push_back(now);
    });
    RunTitle();
    const std::vector<std::string> expected = {
        "globals cleared+option", // the text at 0%
        "common",
        "battle",
        "enemies",
        "", // the class registry
        "map",
        "characters",
        "hit checker",
        "", // the text drawer
        "music",
        "effects",
        "", // the empty sound-effect player
        "reset",
        "gallery",
        "items",
        "", // the first frame
    };
    EXPECT_EQ(presents, expected);
}

// The scene's Update stores the frame's input words, so the button tests see the joypad.
TEST_F(Title, UpdateStoresTheFramesInputWords) {
    CopySampleData();
    MenuInputWord = PadInputWord = 0;
    kit::headless::SetPad(0x10); // joypad button 1: the default first button
    bool firstButton = false;
    RunTitle([&] { firstButton = CommonUse::IsFirstButtonDown(); });
    EXPECT_EQ(PadInputWord, 0x10);
    EXPECT_EQ(MenuInputWord, 0x10);
    EXPECT_TRUE(firstButton);
}

TEST_F(Title, LaterEntriesLoadOnlyTheFilesOfEveryEntry) {
    CopySampleData();
    RunTitle();
    const size_t rows = CommonStore.ConvertedList().size();
    const ItemDefinition* knife = FindItemDefinition(u"ItemKnife");
    // A second store file would be read if the title loaded the tables again.
    std::filesystem::remove("data/common.dat");
    std::filesystem::remove("data/battle.dat");

    kit::headless::RecordCalls({"PresentFrame"});
    RunTitle();
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 11);
    EXPECT_EQ(CommonStore.ConvertedList().size(), rows);
    EXPECT_EQ(FindItemDefinition(u"ItemKnife"), knife)
        << "owned items keep pointing into the table";
}

TEST_F(Title, WithoutTheDataFolderTheGameEndsWithALogLine) {
    EXPECT_THROW(RunTitle(), ProcessEnded);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("data\\common.dat"), std::string::npos) << lines.back();
}

TEST_F(Title, DamagedSideFilesAreSetAsideOrRefusedAndTheTitleLoads) {
    CopySampleData();
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(2)));
    ASSERT_TRUE(writers::WriteFile("g.dat", writers::Bytes(100, 0x5A)));
    const writers::Bytes zeros(32, 0);
    ASSERT_TRUE(writers::WriteFile("key_config.dat", zeros));
    GameDifficulty = 1;
    KeyConfigKeys[0] = 0x10;
    GalleryFlags[4] = 1;
    bool ran = false;
    RunTitle([&] { ran = true; });
    EXPECT_TRUE(ran) << "the title loaded";
    EXPECT_EQ(GameDifficulty, 0);
    EXPECT_EQ(KeyConfigKeys[0], 0x2C) << "the default keys";
    EXPECT_EQ(KeyConfigPadMasks[1], 0x20);
    EXPECT_EQ(GalleryFlags[4], 0);
    EXPECT_TRUE(std::filesystem::exists("option.dat.damaged"));
    EXPECT_TRUE(std::filesystem::exists("g.dat.damaged"));
    EXPECT_FALSE(std::filesystem::exists("g.dat"));
    EXPECT_EQ(TempDir::Read("key_config.dat"), std::string(zeros.begin(), zeros.end()))
        << "kept until the player saves the keys";
    const std::string log = TempDir::Read("gamelog.txt");
    for (const char* line :
         {"CommonUse::LoadGameOption  読み込みエラー", "USDecode::decode  データ不正",
          "CommonUse::ReadKeyConfigFile  \"key_config.dat\""}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

} // namespace

namespace {

// The title's menu under the keys: each frame the hook sets the keys and reads the cursor.
class TitleMenu : public Title {
protected:
    void TearDown() override {
        kit::headless::ReleaseAllKeys();
        SceneChangePending = false;
        Title::TearDown();
    }
    // Runs the title until the hook returns false (or the game quits); frames count from 1.
    static void Run(const std::function<bool(int frame, EventTitle::Cursor* cursor)>& hook) {
        EventController::SetFrameHook([&](int frame) {
            auto* title = dynamic_cast<EventTitle*>(CurrentScene);
            return frame < 600 && hook(frame, title ? title->GetCursor() : nullptr);
        });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    // Pressed on frame `at` for two frames.
    static void Press(int frame, int at, int scan) {
        if (frame == at) {
            kit::headless::SetKey(scan, true);
        } else if (frame == at + 2) {
            kit::headless::SetKey(scan, false);
        }
    }
};

// A held direction moves at the press, again after 10 frames, then every second frame, and stops
// at the last entry; up at the first entry stays there.
TEST_F(TitleMenu, HeldDirectionsRepeatAndTheMenuDoesNotWrap) {
    CopySampleData();
    std::vector<int> moves; // the frames on which the index changed
    int last = 0, atEnd = -1, afterUps = -1;
    Run([&](int frame, EventTitle::Cursor* cursor) {
        kit::headless::SetKey(kScanDown, frame >= 10 && frame < 40);
        for (int at = 45; at < 75; at += 5) {
            Press(frame, at, kScanUp); // six presses for four steps
        }
        if (cursor && cursor->GetIndex() != last) {
            moves.push_back(frame);
            last = cursor->GetIndex();
        }
        if (frame == 40) {
            atEnd = cursor->GetIndex();
        }
        afterUps = cursor->GetIndex();
        return frame < 80;
    });
    ASSERT_EQ(moves.size(), 8u);
    // The cursor runs with the map, before the scene reads the frame's keys.
    EXPECT_LE(moves[0] - 10, 2);
    EXPECT_EQ(std::vector<int>({moves[1] - moves[0], moves[2] - moves[0], moves[3] - moves[0]}),
              std::vector<int>({10, 12, 14}));
    EXPECT_EQ(atEnd, EventTitle::Cursor::kExit) << "held on, down stops at 終了";
    EXPECT_EQ(afterUps, 0) << "up at 初めから stays there";
}

// Keys held into the title (the latch starts set) move and decide nothing at once; decide acts on
// a new press only, and a held direction moves only once it has been held 10 more frames.
TEST_F(TitleMenu, KeysHeldIntoTheTitleWaitForAPressOrTheRepeat) {
    CopySampleData();
    kit::headless::SetKey(kScanZ, true);
    kit::headless::SetKey(kScanDown, true);
    int early = -1, later = -1, beforePress = -1;
    bool pendingWhileHeld = false, pendingAfterPress = false;
    Run([&](int frame, EventTitle::Cursor* cursor) {
        if (frame == 9) {
            early = cursor->GetIndex();
        }
        if (frame == 14) {
            later = cursor->GetIndex();
            kit::headless::SetKey(kScanDown, false);
            kit::headless::SetKey(kScanZ, false);
        }
        pendingWhileHeld = pendingWhileHeld || (frame < 18 && SceneChangePending);
        Press(frame, 20, kScanUp);
        Press(frame, 25, kScanUp);
        if (frame == 30) {
            beforePress = cursor->GetIndex();
        }
        Press(frame, 32, kScanZ);
        pendingAfterPress = pendingAfterPress || SceneChangePending;
        return frame < 38;
    });
    EXPECT_EQ(early, 0);
    EXPECT_GE(later, 1);
    EXPECT_FALSE(pendingWhileHeld);
    EXPECT_EQ(beforePress, 0);
    EXPECT_TRUE(pendingAfterPress);
}

// "続ける" opens the slot window and the cursor waits: down moves the window's cursor, not the
// menu's; X closes the window and, once it has left the map, the menu moves and decides again.
TEST_F(TitleMenu, ClosingTheLoadWindowEnablesTheMenuAgain) {
    CopySampleData();
    bool disabledWhileOpen = false, windowOpen = false, enabledAfter = false;
    int indexWhileOpen = -1, indexAfter = -1;
    bool changeWhileOpen = false, newGame = false;
    Run([&](int frame, EventTitle::Cursor* cursor) {
        Press(frame, 5, kScanDown);
        Press(frame, 10, kScanZ);
        Press(frame, 20, kScanDown); // the window's cursor
        Press(frame, 30, kScanX);
        Press(frame, 60, kScanUp);
        Press(frame, 70, kScanZ);
        if (frame == 25) {
            windowOpen = CurrentMap.Get()->ContainsSprite(cursor->GetWatchedWindowId(), true);
            disabledWhileOpen = !cursor->IsInputEnabled();
            indexWhileOpen = cursor->GetIndex();
        }
        if (frame < 60) {
            changeWhileOpen = changeWhileOpen || SceneChangePending;
        }
        if (frame == 58) {
            enabledAfter = cursor->IsInputEnabled() && cursor->GetWatchedWindowId().IsNone();
        }
        if (frame == 68) {
            indexAfter = cursor->GetIndex();
        }
        newGame = SceneChangePending;
        return frame < 73;
    });
    EXPECT_TRUE(windowOpen);
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_EQ(indexWhileOpen, EventTitle::Cursor::kContinue);
    EXPECT_FALSE(changeWhileOpen) << "cancelling loads nothing";
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(indexAfter, EventTitle::Cursor::kNewGame);
    EXPECT_TRUE(newGame);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(TitleMenu, ExitEndsTheMainLoop) {
    CopySampleData();
    int lastFrame = 0;
    Run([&](int frame, EventTitle::Cursor*) {
        for (int i = 0; i < 4; ++i) {
            Press(frame, 5 + 5 * i, kScanDown);
        }
        Press(frame, 30, kScanZ);
        lastFrame = frame;
        return true;
    });
    EXPECT_LT(lastFrame, 40);
}

// The loading text ends at 93% on the first entry (the sprite characters count twice) and at 100%
// on every later one.
TEST_F(Title, LoadingEndsAt93ThenAt100) {
    CopySampleData();
    auto lastLoadingText = [] {
        std::string text;
        for (const std::string& call : kit::headless::TakeCallLog()) {
            const size_t at = call.find("LOADING");
            if (at != std::string::npos) {
                text = call.substr(at, call.find(')', at) + 1 - at);
            }
        }
        return text;
    };
    kit::headless::RecordCalls({"DrawTextAt"});
    RunTitle();
    EXPECT_EQ(lastLoadingText(), "LOADING... (93%)");
    kit::headless::RecordCalls({"DrawTextAt"});
    RunTitle();
    EXPECT_EQ(lastLoadingText(), "LOADING... (100%)");
}

// The opening fade uncovers the title, and the music starts when it has.
TEST_F(TitleMenu, TheMusicStartsWhenTheFadeHasUncoveredTheTitle) {
    CopySampleData();
    int started = -1;
    Run([&](int frame, EventTitle::Cursor*) {
        if (started < 0 && GlobalSoundController.GetCurrentBGM() &&
            GlobalSoundController.GetCurrentBGM() == CommonUse::GetEventBGM()) {
            started = frame;
        }
        return frame < 40;
    });
    EXPECT_GE(started, 26);
}

} // namespace
