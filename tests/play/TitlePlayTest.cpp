// A play test of the title's menu on the sample data, with the keys alone: down to "続ける" and Z
// open the load window over the title, X closes it, the menu moves again, and Z on "初めから"
// starts a new game in the opening.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "scenes/EventScenarioCommon.h"
#include "scenes/EventTitle.h"
#include "ui/SaveLoadWindow.h"

#include <gtest/gtest.h>

namespace {

// The cursor's yellow pictures near the screen row of the entry (drawn at twice their size).
bool IsCursorYellow(Rgb p) {
    return p.r > 200 && p.g > 170 && p.b < 140;
}

class TitlePlay : public FieldPlay {
protected:
    int CursorPixels(const std::string& shot, int entry) const {
        const int y = 408 + 36 * entry;
        return Count(shot, 530, y - 16, 575, y + 16, IsCursorYellow);
    }
};

TEST_F(TitlePlay, ContinueOpensTheLoadWindowXClosesItAndNewGameStartsTheOpening) {
    // Key presses as (frame, scan code): each held for two frames.
    const std::vector<std::pair<int, int>> presses = {
        {40, kScanDown}, {50, kScanZ},   {80, kScanX},  {115, kScanDown},
        {120, kScanUp},  {125, kScanUp}, {140, kScanZ},
    };
    int entered = -1;
    bool windowOpen = false, windowGone = false;
    int indexOnContinue = -1, indexBeforeNewGame = -1;
    std::u16string sceneName;
    EventController::SetFrameHook([&](int frame) {
        for (const auto& [at, scan] : presses) {
            if (frame == at) {
                kit::headless::SetKey(scan, true);
            } else if (frame == at + 2) {
                kit::headless::SetKey(scan, false);
            }
        }
        auto* title = dynamic_cast<EventTitle*>(CurrentScene);
        EventTitle::Cursor* cursor = title ? title->GetCursor() : nullptr;
        if (frame == 36) {
            Shot("1_title.png");
        }
        if (frame == 46) {
            Shot("2_continue.png");
            indexOnContinue = cursor ? cursor->GetIndex() : -1;
        }
        if (frame == 70) {
            Shot("3_load_window.png");
            windowOpen = FirstOnMap<SaveLoadWindow>() != nullptr;
        }
        if (frame == 110) {
            Shot("4_menu_again.png");
            windowGone = FirstOnMap<SaveLoadWindow>() == nullptr;
        }
        if (frame == 135) {
            Shot("5_new_game.png");
            indexBeforeNewGame = cursor ? cursor->GetIndex() : -1;
        }
        if (entered < 0 && CurrentScenarioScene) {
            entered = frame;
            sceneName = CurrentScenarioScene->GetEventClassName();
        }
        if (entered >= 0 && frame == entered + 60) {
            Shot("6_opening.png");
            return false;
        }
        return frame < 400;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    EXPECT_EQ(indexOnContinue, EventTitle::Cursor::kContinue);
    EXPECT_TRUE(windowOpen);
    EXPECT_TRUE(windowGone);
    EXPECT_EQ(indexBeforeNewGame, EventTitle::Cursor::kNewGame);
    EXPECT_EQ(sceneName, u"EventOpening");

    // The cursor points at 初めから, then at 続ける, and at 初めから again after the window.
    EXPECT_GT(CursorPixels("1_title.png", 0), 20);
    EXPECT_EQ(CursorPixels("1_title.png", 1), 0);
    EXPECT_GT(CursorPixels("2_continue.png", 1), 20);
    EXPECT_EQ(CursorPixels("2_continue.png", 0), 0);
    EXPECT_GT(CursorPixels("5_new_game.png", 0), 20);
    // The menu's white text on its dark panel.
    const auto white = [](Rgb p) { return p.Sum() > 700; };
    EXPECT_GT(Count("1_title.png", 580, 396, 700, 560, white), 100);
    EXPECT_LT(Pixel("1_title.png", 770, 560).Sum(), Pixel("1_title.png", 500, 560).Sum())
        << "the panel darkens the ground behind the menu";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
