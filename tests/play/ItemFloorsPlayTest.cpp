// Floors 6 and 8 with their items on the sample data, each run loaded from its test slot through
// the title. On floor 8 Zivoz opens her items, moves to the lamp and uses it: the lamp's event
// lights the floor, and its dark layers fade in over 64 frames (screenshots at frames 0 and 64
// after "use", probed for the background wall's colour); entering the floor again finds it dark.
// On floor 6 the bug glass she carries shows the hidden steps and the ledge: she climbs them by
// the keys, and her knife opens the ledge's box. She is kept untouchable, so the runs are about the
// floors. No run writes an error line. With QM_PLAY_SHOTS set the screenshots are kept for review.
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "SlotLoad.h"

#include "../kit/ScanCodes.h"
#include "characters/Zivoz.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "framework/WinMain.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/ItemWindow.h"
#include "world/MapD06.h"
#include "world/MapD08.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Joypad bits: right, and the default masks of the decide key.
constexpr int kFloorPadRight = 4, kFloorPadDecide = 0x10;
// Within a few units of the colour in each channel.
bool Near(const Rgb& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 6 && std::abs(p.g - g) <= 6 && std::abs(p.b - b) <= 6;
}

class ItemFloorsPlay : public SlotPlay {
protected:
    int CountColour(const std::string& shot, int r, int g, int b) const {
        return Count(shot, 0, 0, 800, 600, [&](const Rgb& p) { return Near(p, r, g, b); });
    }
};

TEST_F(ItemFloorsPlay, TheLampUsedOnFloorEightFadesItsDarkLayersInOver64Frames) {
    ASSERT_TRUE(SlotLoad::CopySlot("d08_lamp"));
    SlotLoad slot;
    bool darkBefore = false, windowOpened = false, darkAgain = false;
    int useAt = -1, reenteredAt = -1;
    std::vector<int32_t> alphas;
    EventController::SetFrameHook([&](int frame) {
        if (reenteredAt < 0 && useAt >= 0 && frame > useAt + 70 && !SceneChangePending &&
            PlayerHeroine && CurrentScenarioScene) {
            reenteredAt = frame;
        }
        if (reenteredAt >= 0) {
            if (PlayerHeroine) {
                PlayerHeroine->SetInvincibleCount(60);
            }
            if (frame < reenteredAt + 40) {
                return true; // the fade-in
            }
            auto* floor = dynamic_cast<MapD08*>(CurrentMap.Get());
            darkAgain = floor && !floor->IsLit();
            Shot("d08_again.png");
            return false;
        }
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t > 0 && zivoz) {
            // A slime beside the entry would knock her about.
            zivoz->SetInvincibleCount(60);
        }
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        auto* floor = dynamic_cast<MapD08*>(CurrentMap.Get());
        kit::headless::SetPad(0);
        if (t == 60) {
            darkBefore = floor && !floor->IsLit();
            Shot("d08_dark.png");
            kit::headless::SetKey(kScanC, true);
        }
        if (t == 62) {
            kit::headless::SetKey(kScanC, false);
        }
        if (t == 76) {
            windowOpened = FirstOnMap<ItemWindow>() != nullptr;
            kit::headless::SetPad(kFloorPadRight); // the lamp, her second item
        }
        if (t == 80 || t == 95) {
            kit::headless::SetPad(kFloorPadDecide); // its menu, then "使う"
        }
        if (floor && floor->IsLit()) {
            if (useAt < 0) {
                useAt = frame;
                Shot("d08_lamp_0.png");
            }
            alphas.push_back(floor->GetLayerAlpha());
            if (frame == useAt + 64) {
                Shot("d08_lamp_64.png");
                CommonUse::SceneChangeParameters to;
                to.nextEvent = u"EventMapD08";
                to.startPositionName = u"start";
                CommonUse::ChangeScene(nullptr, 0, to);
            }
        }
        return t < 600;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(darkBefore);
    EXPECT_TRUE(windowOpened);
    ASSERT_GE(useAt, 0) << "the lamp never lit the floor";
    ASSERT_GE(alphas.size(), 65u);
    // The hook sees each frame's alpha after that frame's drawing stepped it: the frame of
    // "use" was drawn at 0, the 64th after it opaque.
    EXPECT_EQ(alphas[0], 4);
    for (size_t i = 1; i < 63; ++i) {
        EXPECT_EQ(alphas[i] - alphas[i - 1], 4) << i;
    }
    EXPECT_EQ(alphas[62], 252);
    EXPECT_EQ(alphas[63], 255);
    // The background wall (3a3a48) is not drawn at all in the dark, and fills the view when lit.
    const int wallBefore = CountColour("d08_dark.png", 0x3a, 0x3a, 0x48);
    const int wallAtUse = CountColour("d08_lamp_0.png", 0x3a, 0x3a, 0x48);
    const int wallLit = CountColour("d08_lamp_64.png", 0x3a, 0x3a, 0x48);
    EXPECT_EQ(wallBefore, 0);
    EXPECT_LT(wallAtUse, 1000);
    EXPECT_GT(wallLit, 100000);
    EXPECT_TRUE(darkAgain) << "a new visit starts dark";
    EXPECT_LT(CountColour("d08_again.png", 0x3a, 0x3a, 0x48), 100);
    EXPECT_GT(CountColour("d08_again.png", 0, 0, 0), 100000) << "and shows the dark";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

TEST_F(ItemFloorsPlay, TheBugGlassShowsFloorSixsStepsAndHerKnifeOpensTheLedgeBox) {
    ASSERT_TRUE(SlotLoad::CopySlot("d06_glass"));
    SlotLoad slot;
    bool shown = false, opened = false;
    int onLedgeAt = -1, placedAt = -1, openedAt = -1;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot.Step(frame);
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t > 0 && zivoz) {
            zivoz->SetInvincibleCount(60);
        }
        if (t < 0 || !zivoz) {
            return frame < 3000;
        }
        if (t == 5) {
            auto* floor = dynamic_cast<MapD06*>(CurrentMap.Get());
            shown = floor && floor->IsHiddenLayerShown();
        }
        // Right along the floor, jumping every 24 frames: over the vent's wall, then up the
        // hidden steps onto the ledge (row 8, columns 37 to 44).
        const bool onLedge = zivoz->GetY() == 8 * 16 - 1 && zivoz->GetX() >= 37 * 16 &&
                             zivoz->GetActionMode() <= Heroine::kMove;
        if (onLedgeAt < 0 && t >= 60) {
            kit::headless::SetKey(kScanRight, !onLedge);
            kit::headless::SetKey(kScanX, !onLedge && (t - 60) % 24 < 8);
            if (onLedge) {
                onLedgeAt = t;
            }
        }
        // Back to its west end, then a tap to face the box at column 40, and the knife.
        if (onLedgeAt >= 0 && placedAt < 0) {
            const bool west = zivoz->GetX() <= 37 * 16 + 8;
            kit::headless::SetKey(kScanLeft, !west);
            if (west) {
                placedAt = t;
            }
        }
        if (placedAt >= 0 && t - placedAt < 40) {
            kit::headless::SetKey(kScanRight, t - placedAt == 10);
        }
        if (placedAt >= 0 && t == placedAt + 30) {
            Shot("d06_steps.png"); // the camera has followed her
        }
        TreasureBox* box = FirstOnMap<TreasureBox>();
        if (placedAt >= 0 && t >= placedAt + 40 && box && !opened) {
            if (box->GetState() == TreasureBox::kOpened) {
                opened = true;
                openedAt = t;
            }
            kit::headless::SetKey(kScanZ, !opened && (t - placedAt) % 12 < 2);
        }
        if (opened && t == openedAt + 30) {
            Shot("d06_box_open.png");
            return false;
        }
        return t < 600;
    });
    EXPECT_EQ(WinMain(), 1);
    ASSERT_TRUE(slot.Entered());
    EXPECT_TRUE(shown) << "the glass revealed the hidden layer";
    EXPECT_GE(onLedgeAt, 0) << "she never climbed onto the ledge";
    // The steps and the ledge (6a6a8a) live only on the hidden layer.
    EXPECT_GT(CountColour("d06_steps.png", 0x6a, 0x6a, 0x8a), 1000);
    EXPECT_TRUE(opened) << "the ledge box never opened";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
