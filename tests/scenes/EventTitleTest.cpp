#include "scenes/EventTitle.h"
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
        std::fill(std::begin(EasyModeMultipliers), std::end(EasyModeMultipliers), 1.0);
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
        music = GlobalSoundController.GetCurrentBGM();
        EXPECT_EQ(music, CommonUse::GetEventBGM());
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
    // The text at 0% and after each of thirteen steps (five tables empty), then the first frame.
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 15);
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
        "", // the class registry
        "map",
        "characters",
        "hit checker",
        "music",
        "effects",
        "", // the empty sound-effect player
        "reset",
        "gallery",
        "items",
        "enemies",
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
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 10);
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

TEST_F(Title, ABadOptionFileEndsTheGame) {
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(2)));
    EXPECT_THROW(RunTitle(), ProcessEnded);
    EXPECT_EQ(LogLines().back(), "error: CommonUse::LoadGameOption  読み込みエラー");
}

} // namespace

namespace {

// "続ける" opens the slot window over the title: Z over an empty slot neither loads nor starts a
// new game, X closes the window, and the title takes Z again once the window has left the map.
TEST_F(Title, TheLoadWindowHoldsTheTitlesKeysUntilItHasLeftTheMap) {
    CopySampleData();
    constexpr int kScanZ = 0x2C, kScanX = 0x2D;
    EventTitle* title = nullptr;
    bool windowOpen = false, changeWhileOpen = false, idCleared = false, newGame = false;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            title = dynamic_cast<EventTitle*>(CurrentScene);
            title->OpenLoadWindow();
        }
        kit::headless::SetKey(kScanZ, (frame >= 20 && frame < 23) || (frame >= 70 && frame < 73));
        kit::headless::SetKey(kScanX, frame >= 30 && frame < 33);
        if (frame < 60) {
            changeWhileOpen = changeWhileOpen || SceneChangePending;
        }
        if (frame == 25) {
            windowOpen = CurrentMap.Get()->ContainsSprite(title->GetLoadWindowId(), false);
        }
        if (frame == 60) {
            idCleared = title->GetLoadWindowId().IsNone();
        }
        if (frame == 75) {
            newGame = SceneChangePending;
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    kit::headless::ReleaseAllKeys();
    SceneChangePending = false;
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(windowOpen);
    EXPECT_FALSE(changeWhileOpen) << "an empty slot loads nothing, and the title waits";
    EXPECT_TRUE(idCleared) << "the window has closed and left the map";
    EXPECT_TRUE(newGame) << "the title's decide key works again";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
