// A play test of Zivoz under the player's keys on the sample data: a new game from the title, the
// opening's messages answered with the decide key, then on the field she walks, jumps and
// squats with the keyboard and again with the joypad, swings at a press of the attack key, and
// at last a need at its limit runs her game-over script into the game over. Screenshots are
// checked by probe pixels; with QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "characters/Heroine.h"
#include "items/ItemBase.h"
#include "scenes/EventScenarioCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kZivozPadRight = 4, kPadDown = 1, kPadJump = 0x20;

// What the drive saw of her.
struct ZivozSeen {
    bool openingAnswered = false;
    std::vector<std::u16string> items;
    bool knifeEquipped = false;
    int32_t coins = -1;
    // Per input device: walked distance and mode, jump height, squat mode.
    double walked[2] = {0, 0};
    int32_t walkMode[2] = {-1, -1};
    double jumpHeight[2] = {0, 0};
    int32_t squatMode[2] = {-1, -1};
    int32_t attackMode = -1;
    int attackStarts = 0;
    int32_t scriptMode = -1;
    bool downAfterScript = false;
    int32_t gameOverState = 0;
};

class ZivozPlay : public FieldPlay {
protected:
    void TearDown() override {
        kit::headless::SetPad(0);
        FieldPlay::TearDown();
    }
    // Whether a pixel of her red figure lies in the rectangle.
    bool FigureIn(const std::string& shot, int x0, int y0, int x1, int y1) const {
        return Count(shot, x0, y0, x1, y1,
                     [](Rgb p) { return p.r > 150 && p.g < 130 && p.b < 120; }) > 0;
    }
};

TEST_F(ZivozPlay, TheKeysAndTheJoypadSteerHerOnTheFieldUntilANeedEndsTheGame) {
    ZivozSeen seen;
    int phase = 0;
    int mark = 0;
    double x0 = 0, y0 = 0, top = 0;
    int32_t lastMode = -1;
    // Presses a key (keyboard scan code, or joypad bits when pad) for two frames from frame f.
    auto press = [](bool pad, int code, int frame, int f) {
        const bool down = frame >= f && frame < f + 2;
        if (pad) {
            kit::headless::SetPad(down ? code : 0);
        } else {
            kit::headless::SetKey(code, down);
        }
    };
    EventController::SetFrameHook([&](int frame) {
        if (frame > 4000) {
            return false;
        }
        Heroine* h = PlayerHeroine;
        const std::u16string scene = SettledScene();
        const int t = frame - mark;
        auto next = [&] {
            ++phase;
            mark = frame;
        };
        switch (phase) {
        case 0: // the title: decide starts a new game
            press(false, kScanZ, frame, 5);
            if (scene == u"EventOpening") {
                next();
            }
            return true;
        case 1: // the opening: every message is answered with a press of the decide key
            if (t == 30) {
                Shot("0_opening.png");
            }
            if (scene == u"EventMapGround") {
                kit::headless::SetKey(kScanZ, false);
                seen.openingAnswered = true;
                next();
                return true;
            }
            // The three messages (the second a yes/no choice), each a press apart.
            if (t == 92 || t == 112 || t == 132) {
                Shot("1_message_" + std::to_string(t) + ".png");
            }
            press(false, kScanZ, t % 20, 0);
            return true;
        case 2: // on the field, once the floor window has gone
            if (h && t == 90) {
                for (const RefObj<ItemBase>& item : h->GetItemList()) {
                    seen.items.push_back(item.Get()->GetId());
                }
                seen.knifeEquipped = h->GetWeapon() && h->GetWeapon()->GetId() == u"ItemKnife";
                seen.coins = h->GetCoins();
                Shot("2_field.png");
                next();
            }
            return true;
        }
        if (!h) {
            return false;
        }
        // Phases 3 to 5 with the keyboard, 6 to 8 with the joypad.
        const bool pad = phase >= 6 && phase <= 8;
        const int device = pad ? 1 : 0;
        const int step = phase >= 6 && phase <= 8 ? phase - 3 : phase;

        switch (step) {
        case 3: // walk right for 20 frames (a phase's first frame is t 1)
            if (t == 1) {
                x0 = h->GetX();
            }
            pad ? kit::headless::SetPad(t <= 20 ? kZivozPadRight : 0)
                : kit::headless::SetKey(kScanRight, t <= 20);
            if (t == 15) {
                seen.walkMode[device] = h->GetActionMode();
                Shot(std::string(pad ? "pad" : "keys") + "_3_walk.png");
            }
            if (t == 30) {
                seen.walked[device] = h->GetX() - x0;
                next();
            }
            return true;
        case 4: // jump and land
            if (t == 1) {
                y0 = top = h->GetY();
            }
            press(pad, pad ? kPadJump : kScanX, t, 2);
            top = std::min(top, h->GetY());
            if (t == 10) {
                Shot(std::string(pad ? "pad" : "keys") + "_4_jump.png");
            }
            if (t > 10 && h->GetActionMode() == Heroine::kStand) {
                seen.jumpHeight[device] = y0 - top;
                next();
            }
            return t < 120 || (next(), true);
        case 5: // squat while down is held
            pad ? kit::headless::SetPad(t < 15 ? kPadDown : 0)
                : kit::headless::SetKey(kScanDown, t < 15);
            if (t == 12) {
                seen.squatMode[device] = h->GetActionMode();
                Shot(std::string(pad ? "pad" : "keys") + "_5_squat.png");
            }
            if (t == 40) {
                next();
            }
            return true;
        case 9: // the attack key held longer than a swing attacks once
            kit::headless::SetKey(kScanZ, t >= 2 && t < 50);
            if (h->GetActionMode() == Heroine::kStandAttack && lastMode != Heroine::kStandAttack) {
                ++seen.attackStarts;
            }
            lastMode = h->GetActionMode();
            if (t == 6) {
                seen.attackMode = h->GetActionMode();
                Shot("9_attack.png");
            }
            if (t == 70) {
                next();
            }
            return true;
        case 10: // thirst at its limit: her game-over script, then the game over
            if (t == 1) {
                h->SetWater(0.0);
            }
            if (t == 30) {
                seen.scriptMode = h->GetActionMode();
                Shot("10_limit.png");
            }
            if (t > 30 && h->GetActionMode() == Heroine::kHungryDown) {
                seen.downAfterScript = true;
            }
            seen.gameOverState = h->GetGameOverState();
            if (seen.gameOverState == 2) {
                Shot("11_gameover.png");
                return false;
            }
            return t < 600;
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    EXPECT_TRUE(seen.openingAnswered) << "the opening's messages were answered; phase " << phase;
    EXPECT_EQ(seen.items, (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary", u"ItemBread"}));
    EXPECT_TRUE(seen.knifeEquipped);
    EXPECT_EQ(seen.coins, 100);
    for (int device : {0, 1}) {
        SCOPED_TRACE(device == 0 ? "keyboard" : "joypad");
        EXPECT_EQ(seen.walkMode[device], Heroine::kMove);
        EXPECT_EQ(seen.walked[device], 100.0) << "5 pixels a frame for 20 frames";
        EXPECT_EQ(seen.jumpHeight[device], 71.75);
        EXPECT_EQ(seen.squatMode[device], Heroine::kSquat);
    }
    EXPECT_EQ(seen.attackMode, Heroine::kStandAttack);
    EXPECT_EQ(seen.attackStarts, 1);
    EXPECT_EQ(seen.scriptMode, Heroine::kCommandModeExecuting);
    EXPECT_TRUE(seen.downAfterScript) << "the script hands back to her down";
    EXPECT_EQ(seen.gameOverState, 2);
    const auto navy = [](Rgb p) { return p.b > 40 && p.b > p.r + 20 && p.r < 60; };
    for (const char* shot : {"1_message_92.png", "1_message_112.png", "1_message_132.png"}) {
        EXPECT_GT(Count(shot, 20, 60, 380, 140, navy), 5000) << shot << ": a message window";
    }
    EXPECT_GT(Count("10_limit.png", 20, 60, 380, 140, navy), 5000) << "her last words";
    // She is drawn where the camera follows her: walking, in the air and crouched.
    EXPECT_TRUE(FigureIn("keys_3_walk.png", 340, 200, 460, 560));
    EXPECT_TRUE(FigureIn("pad_5_squat.png", 340, 200, 460, 560));
    // The game-over picture's red letters across the middle of the screen.
    const auto red = [](Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; };
    EXPECT_GT(Count("11_gameover.png", 200, 250, 600, 350, red), 500);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
