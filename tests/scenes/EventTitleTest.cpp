#include "scenes/EventTitle.h"
#include "DataTestSupport.h"
#include "data/GameFlagDef.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <algorithm>
#include <array>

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
        DataTest::TearDown();
    }
    // Runs the title's set-up and its first frame.
    static void RunTitle() {
        EventController::SetFrameHook([](int frame) { return frame < 1; });
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
};

TEST_F(Title, LoadsKeysOptionsAndGalleryFlagsBehindTheLoadingText) {
    writers::KeyConfig keys;
    keys.keys[0] = 0x1E;
    ASSERT_TRUE(writers::WriteFile("key_config.dat", writers::BuildKeyConfigFile(keys)));
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(1)));
    std::array<int16_t, 512> flags{};
    flags[4] = 1;
    ASSERT_TRUE(writers::WriteFile("g.dat", writers::BuildGalleryFile(flags)));
    KeyConfigKeys[1] = 0x10; // the defaults come first, then the file

    kit::headless::RecordCalls({"ChangeDefaultFontSize", "PresentFrame"});
    RunTitle();
    EXPECT_EQ(KeyConfigKeys[0], 0x1E);
    EXPECT_EQ(KeyConfigKeys[1], 0x2D);
    EXPECT_EQ(GameDifficulty, 1);
    EXPECT_EQ(GalleryFlags[4], 1);
    // The loading text at 0% and after each of its five steps, then the first frame.
    const std::vector<std::string> calls = kit::headless::TakeCallLog();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ChangeDefaultFontSize(12)"), 6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PresentFrame()"), 7);
}

TEST_F(Title, ABadOptionFileEndsTheGame) {
    ASSERT_TRUE(writers::WriteFile("option.dat", writers::BuildOptionFile(2)));
    EXPECT_THROW(RunTitle(), ProcessEnded);
    EXPECT_EQ(LogLines().back(), "error: CommonUse::LoadGameOption  読み込みエラー");
}

} // namespace
