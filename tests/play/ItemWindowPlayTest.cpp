// A play test of the item window on the sample data: the real title loads the data, the party
// enters the field, Zivoz has what a new game gives her (the knife, equipped, the diary and the
// bread), and her item key (C) opens the window.
// The joypad moves the cursor to the bread, opens its menu and eats it: the recovery sound plays
// and the healing light rises; the cancel key closes the window and the field runs again. With
// QM_PLAY_SHOTS set the screenshots are also kept in that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "characters/Heroine.h"
#include "data/Sound.h"
#include "framework/EventController.h"
#include "framework/HeroineServices.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/ItemWindow.h"
#include "world/EffectHealLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Joypad bits: directions, and the default masks of the decide and cancel keys.
constexpr int kPadRight = 4, kPadDecide = 0x10, kPadCancel = 0x20;

class ItemWindowPlay : public FieldPlay {};

TEST_F(ItemWindowPlay, ZivozOpensHerItemsMovesToTheBreadAndEatsItWithTheRecoverySound) {
    int enteredAt = -1;
    ItemWindow* window = nullptr;
    size_t itemsBefore = 0, itemsAfter = 0;
    double foodBefore = 0, foodAfter = 0;
    int32_t modeOpen = 0, modeClosed = 0;
    size_t lights = 0;
    int32_t column = -1;
    std::vector<std::string> sounds;
    std::string recovery;
    bool closed = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = FramesOnField(frame, enteredAt);
        if (t < 0) {
            return frame < 200;
        }
        Heroine* zivoz = PlayerHeroine;
        kit::headless::SetPad(0);
        // Her RestoreState has run by then.
        if (t == 60) {
            kit::headless::SetKey(0x2E, true);
        }
        if (t == 62) {
            kit::headless::SetKey(0x2E, false);
            window = FirstOnMap<ItemWindow>();
            zivoz->SetFood(40); // the open window holds her needs
        }
        if (t == 75) {
            Shot("item_window.png");
            modeOpen = CurrentScenarioMap->GetMapMode();
        }
        // Right twice: the bread's cell.
        if (t == 76 || t == 78) {
            kit::headless::SetPad(kPadRight);
        }
        if (t == 81) {
            Shot("item_window_bread.png");
            column = window->GetColumn();
            kit::headless::SetPad(kPadDecide);
        }
        if (t == 95) {
            Shot("item_window_menu.png");
            itemsBefore = zivoz->GetItemList().size();
            foodBefore = zivoz->GetFood();
            if (const Sound* s = SETable.Get(u"recovery")) {
                recovery = "play " + std::to_string(s->GetHandle()) + " ";
            }
            kit::headless::RecordSoundLog();
            // "食べる", the menu's first entry.
            kit::headless::SetPad(kPadDecide);
        }
        if (t == 115) {
            Shot("item_window_eaten.png");
            sounds = kit::headless::TakeSoundLog();
            itemsAfter = zivoz->GetItemList().size();
            foodAfter = zivoz->GetFood();
            lights = FirstOnMap<EffectHealLight>() ? 1 : 0;
        }
        if (t == 150) {
            kit::headless::SetPad(kPadCancel);
        }
        if (t == 170) {
            Shot("item_window_closed.png");
            modeClosed = CurrentScenarioMap->GetMapMode();
            closed = FirstOnMap<ItemWindow>() == nullptr;
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(modeOpen, 16) << "the field is paused while the window is open";
    EXPECT_EQ(column, 2);
    EXPECT_EQ(itemsBefore, 3u);
    EXPECT_EQ(itemsAfter, 2u) << "the bread is eaten";
    EXPECT_EQ(foodBefore, 40);
    EXPECT_EQ(foodAfter, 90) << "half of a full stomach";
    EXPECT_EQ(lights, 1u);
    ASSERT_FALSE(recovery.empty()) << "the sample data has the recovery sound";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                            [&](const std::string& line) { return line.starts_with(recovery); }),
              1);
    EXPECT_TRUE(closed);
    EXPECT_NE(modeClosed, 16);

    // The window's frame at (400, 10), twice its 190 x 200 picture: its navy fills the right half
    // of the screen while it is open and is gone after it closed.
    const auto navy = [](Rgb p) { return p.r < 60 && p.g < 80 && p.b > 70 && p.b < 130; };
    EXPECT_GT(Count("item_window.png", 420, 320, 760, 400, navy), 5000);
    EXPECT_LT(Count("item_window_closed.png", 420, 320, 760, 400, navy), 500);
    // Three icons in the first cells (their letters K, D and B on coloured tiles, 32 pixels apart
    // from (440, 51)), then the empty cells' dark tiles.
    const auto breadTile = [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 120; };
    EXPECT_GT(Count("item_window.png", 490, 37, 520, 66, breadTile), 200);
    const auto knifeTile = [](Rgb p) { return p.r > 170 && p.g > 180 && p.b > 200; };
    EXPECT_GT(Count("item_window.png", 426, 37, 455, 66, knifeTile), 200);

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
