#include "scenes/EventTitle.h"
#include "DataTestSupport.h"
#include "SampleData.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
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

    // The text at 0% and after each of eleven steps (three tables empty), then the first frame.
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 13);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(Title, LaterEntriesLoadOnlyTheFilesOfEveryEntry) {
    CopySampleData();
    RunTitle();
    const size_t rows = CommonStore.ConvertedList().size();
    // A second store file would be read if the title loaded the tables again.
    std::filesystem::remove("data/common.dat");
    std::filesystem::remove("data/battle.dat");

    kit::headless::RecordCalls({"PresentFrame"});
    RunTitle();
    EXPECT_EQ(Count(kit::headless::TakeCallLog(), "PresentFrame()"), 10);
    EXPECT_EQ(CommonStore.ConvertedList().size(), rows);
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
