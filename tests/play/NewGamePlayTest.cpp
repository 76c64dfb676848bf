// A play test of a new game on the sample data: the title's decide key fades the title out, the
// opening loads as a plain scenario scene behind the loading text and fades in on the opening map
// with its music, and the player enters at the opening's start chip and runs its script.
// Screenshots of each stage are checked by probe pixels; with QM_PLAY_SHOTS set they are also kept
// in that folder for review.
#include "FieldScene.h"

#include "../kit/ScanCodes.h"
#include "characters/Heroine.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventScenarioCommon.h"
#include "world/MapScenarioCommon.h"

#include <gtest/gtest.h>

namespace {

class NewGamePlay : public FieldPlay {
protected:
    void TearDown() override {
        kit::headless::OnPresent(nullptr);
        FieldPlay::TearDown();
    }
    // The mean of r + g + b over a grid of probes every 20 pixels.
    double Brightness(const std::string& shot) {
        double sum = 0;
        int n = 0;
        for (int y = 10; y < 600; y += 20) {
            for (int x = 10; x < 800; x += 20) {
                sum += Pixel(shot, x, y).Sum();
                ++n;
            }
        }
        return sum / n;
    }
    // Whether a nearly white pixel lies in the rectangle.
    bool WhiteIn(const std::string& shot, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Pixel(shot, x, y).Sum() > 600) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(NewGamePlay, DecideOnTheTitleFadesOutLoadsTheOpeningAndFadesInWithItsMusic) {
    constexpr int kPress = 40; // once the title has faded in
    int entered = -1;
    int presentsInScene = 0;
    bool musicPlaying = false;
    std::u16string sceneName;
    std::vector<std::string> sounds;
    // The player's place in each frame of the opening.
    std::vector<std::pair<double, double>> playerPlaces;
    kit::headless::OnPresent([&] {
        // The scene's set-up presents its loading text 13 times once it is current; the last
        // reads 93%.
        if (entered < 0 && CurrentScenarioScene && ++presentsInScene == 13) {
            Shot("3_loading.png");
        }
    });
    EventController::SetFrameHook([&](int frame) {
        if (frame == kPress - 1) {
            Shot("0_title.png");
            kit::headless::RecordSoundLog();
        }
        if (frame == kPress) {
            kit::headless::SetKey(kScanZ, true);
        }
        if (frame == kPress + 2) {
            kit::headless::SetKey(kScanZ, false);
        }
        if (frame == kPress + 14) {
            Shot("1_fading_out.png");
        }
        if (entered < 0 && CurrentScenarioScene) {
            entered = frame;
            sceneName = CurrentScenarioScene->GetEventClassName();
            Shot("2_faded_out.png"); // the last frame of the title
        }
        if (entered < 0) {
            return frame < 140;
        }
        if (frame > entered && PlayerHeroine) {
            playerPlaces.emplace_back(PlayerHeroine->GetX(), PlayerHeroine->GetY());
        }
        if (frame == entered + 14) {
            Shot("4_fading_in.png");
        }
        if (frame == entered + 90) {
            Shot("5_opening.png");
            Sound* music = CommonUse::GetEventBGM();
            musicPlaying = music && GlobalSoundController.GetCurrentBGM() == music;
            sounds = kit::headless::TakeSoundLog();
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(entered, 0) << "the opening never loaded";
    EXPECT_EQ(sceneName, u"EventOpening");
    // A new game carries no party: the player alone enters, at the bottom-left pixel of the
    // start chip (column 8, row 17 of 16-pixel chips), and is carried from now on.
    ASSERT_FALSE(playerPlaces.empty()) << "no player heroine in the opening";
    EXPECT_EQ(playerPlaces.front(), (std::pair<double, double>(128, 287)));
    // She runs the opening's script: after its wait, "#action" moves her 3 pixels a frame from its
    // second frame on through 3 runs of her 6 running pictures, 3 frames each: 53 steps. Then the
    // script's message window opens and holds her.
    EXPECT_EQ(playerPlaces.back(), (std::pair<double, double>(128 + 3 * 53, 287)));
    EXPECT_EQ(SceneChangeState.partyClassNames, std::vector<std::u16string>{u"Zivoz"});
    EXPECT_TRUE(musicPlaying) << "the opening's music plays once the fade in has ended";
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) {
        return s.starts_with("play ") && s.find(" loop ") != std::string::npos;
    })) << "the music is started looping";

    // The title is drawn; half-way through the fade it is darker; at its end the screen is black.
    const double title = Brightness("0_title.png");
    EXPECT_GT(title, 30.0);
    const double fading = Brightness("1_fading_out.png");
    EXPECT_LT(fading, title * 0.8);
    EXPECT_GT(fading, title * 0.2);
    EXPECT_LT(Brightness("2_faded_out.png"), 1.0);
    // The loading text at the top left on black.
    EXPECT_TRUE(WhiteIn("3_loading.png", 10, 10, 140, 30));
    EXPECT_EQ(Pixel("3_loading.png", 400, 300).Sum(), 0);
    // The camera is put on her as she enters, held inside the map's camera limits: the map's wall
    // (column 0) at x 0 to 31, dim brown stone while fading in; above the floor the house's back
    // wall (layer 1, which the opening's own map draws). Once she has run right the camera has
    // followed her, and the floor is brighter.
    const Rgb wall = Pixel("4_fading_in.png", 15, 450);
    EXPECT_GT(wall.Sum(), 0);
    EXPECT_GT(wall.r, wall.b) << "brown stone";
    const Rgb backWall = Pixel("5_opening.png", 500, 300);
    EXPECT_EQ(backWall.Sum(), 0x9a + 0x7a + 0x5a);
    EXPECT_GT(backWall.r, backWall.b);
    const Rgb floor = Pixel("5_opening.png", 15, 560);
    EXPECT_GT(floor.Sum(), 150);
    EXPECT_GT(floor.r, floor.b);
    EXPECT_LT(Pixel("4_fading_in.png", 15, 560).Sum(), floor.Sum());
    // Her red figure stands on the floor at the screen's centre, where the camera holds her.
    bool figure = false;
    for (int y = 440; y < 545 && !figure; ++y) {
        for (int x = 370; x < 470 && !figure; ++x) {
            const Rgb p = Pixel("5_opening.png", x, y);
            figure = p.r > 150 && p.g < 130 && p.b < 120;
        }
    }
    EXPECT_TRUE(figure) << "Zivoz is drawn";
    // The script's message window stands open at the top left with its first line.
    const Rgb window = Pixel("5_opening.png", 300, 120);
    EXPECT_GT(window.b, window.r) << "the window's navy inside";
    EXPECT_TRUE(WhiteIn("5_opening.png", 20, 30, 380, 80)) << "its text";
    EXPECT_FALSE(WhiteIn("4_fading_in.png", 20, 30, 380, 80)) << "no window yet while fading in";

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
