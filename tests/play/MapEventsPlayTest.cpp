// A play test of the player's head-up display and map events on the sample data: the party
// enters the field, where Zivoz's restore builds the six status meters, the coin and equipment
// windows and the warning balloon, and puts an attention balloon on the sign. Moved by direct
// calls (her keys come later), she stands with low hit points under the warning balloon, then
// before the sign, whose balloon bobs; the check key, pressed through the headless kit, reads the
// sign and opens its message. With QM_PLAY_SHOTS set the screenshots are also kept in that folder
// for review.
#include "../framework/TempDir.h"
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "characters/Heroine.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "ui/CoinWindow.h"
#include "ui/EquipShowingWindow.h"
#include "ui/InfoAttentionBalloon.h"
#include "ui/InfoStatusBalloon.h"
#include "ui/MessageWindow.h"
#include "ui/StatusMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The sign's chip event_sign at column 14 of the walkway row 23; its balloon stands at the top
// middle of the cell, she at its bottom.
constexpr double kEventSignX = 14 * 16 + 8;
constexpr double kBalloonY = 23 * 16;
constexpr double kEventWalkwayY = 23 * 16 + 15;

class MapEventsPlay : public FieldPlay {};

// Whether she shows a picture of the named animation of her character.
bool ShowsAnimation(const Heroine& heroine, const std::u16string& name) {
    const SpriteCharacter* character = heroine.GetCharacter();
    if (!character) {
        return false;
    }
    const AnimationInformation& animation = character->GetAnimation(name);
    for (size_t i = 0; i < animation.definitionNumbers.Size(); ++i) {
        if (character->GetDefinition(animation.definitionNumbers[i]) ==
            heroine.GetCurrentDefinition()) {
            return true;
        }
    }
    return false;
}

TEST_F(MapEventsPlay, TheFieldShowsTheHudTheWarningBalloonAndTheSignIsReadThroughItsBalloon) {
    int enteredAt = -1;
    size_t meters = 0, coinWindows = 0, equipWindows = 0, signBalloons = 0;
    bool warningHiddenAtFirst = false;
    int32_t warnedKind = 0;
    double warningX = 0, warningY = 0;
    bool tiredStand = false;
    std::set<double> balloonYs;
    double balloonX = 0;
    int32_t modeAfterPress = -1;
    bool signFlagBefore = true, signFlagAfter = false;
    std::u16string message;
    EventController::SetFrameHook([&](int frame) {
        const int t = FramesOnField(frame, enteredAt);
        if (t < 0) {
            return frame < 200;
        }
        Heroine* h = PlayerHeroine;
        const auto signFlag = [] {
            return GameFlags[static_cast<size_t>(
                       CommonUse::GetGameFlagDef()->GetFlagID(u"Field_SignRead"))] == 1;
        };
        if (t == 60) {
            Shot("1_hud.png");
            std::vector<Sprite*> found;
            CurrentMap.Get()->CollectSpritesByType(found, typeid(StatusMeter), true, false);
            meters = found.size();
            found.clear();
            CurrentMap.Get()->CollectSpritesByType(found, typeid(CoinWindow), true, false);
            coinWindows = found.size();
            found.clear();
            CurrentMap.Get()->CollectSpritesByType(found, typeid(EquipShowingWindow), true, false);
            equipWindows = found.size();
            found.clear();
            CurrentMap.Get()->CollectSpritesByType(found, typeid(InfoAttentionBalloon), true,
                                                   false);
            for (Sprite* s : found) {
                signBalloons += s->GetX() == kEventSignX ? 1 : 0;
            }
            warningHiddenAtFirst = h->GetStatusBalloon() && !h->GetStatusBalloon()->IsVisible();
            h->SetHitPoints(20);
        }
        if (t == 90) {
            Shot("2_warning.png");
            if (const InfoStatusBalloon* balloon = h->GetStatusBalloon()) {
                warnedKind = balloon->GetShownKind();
                warningX = balloon->GetX() - h->GetX();
                warningY = balloon->GetY() - h->GetY();
            }
            tiredStand = ShowsAnimation(*h, u"立ち(疲労)");
            h->SetHitPoints(h->GetMaxHitPoints());
            h->SetX(kEventSignX);
            h->SetY(kEventWalkwayY);
        }
        if (t > 100 && t <= 118) {
            InfoAttentionBalloon* sign = FirstOnMap<InfoAttentionBalloon>();
            if (sign && t == 101) {
                balloonX = sign->GetX();
            }
            if (sign) {
                balloonYs.insert(sign->GetY());
            }
        }
        if (t == 110) {
            Shot("3_sign.png");
            signFlagBefore = signFlag();
            kit::headless::SetKey(kScanV, true);
        }
        if (t == 111) {
            kit::headless::SetKey(kScanV, false);
            modeAfterPress = h->GetActionMode();
            signFlagAfter = signFlag();
        }
        if (t == 140) {
            Shot("4_sign_message.png");
            // The scene's own message window stays empty; the script opens one of its own.
            std::vector<Sprite*> windows;
            CurrentMap.Get()->CollectSpritesByType(windows, typeid(MessageWindow), true, false);
            for (Sprite* window : windows) {
                if (const std::u16string& text = static_cast<MessageWindow*>(window)->GetText();
                    !text.empty()) {
                    message = text;
                }
            }
            return false;
        }
        return true;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    EXPECT_EQ(meters, 6u);
    EXPECT_EQ(coinWindows, 1u);
    EXPECT_EQ(equipWindows, 1u);
    EXPECT_EQ(signBalloons, 1u);
    EXPECT_TRUE(warningHiddenAtFirst) << "nothing is critical at first";
    EXPECT_EQ(warnedKind, StatusMeter::HitPoints);
    EXPECT_EQ(warningX, 0);
    EXPECT_EQ(warningY, -80);
    EXPECT_TRUE(tiredStand) << "her stand picture follows the warned meter";
    EXPECT_EQ(balloonX, kEventSignX);
    ASSERT_FALSE(balloonYs.empty());
    EXPECT_GT(*balloonYs.rbegin() - *balloonYs.begin(), 4.0) << "the sign's balloon bobs";
    EXPECT_NEAR((*balloonYs.rbegin() + *balloonYs.begin()) / 2, kBalloonY + 2.9, 1.0);
    EXPECT_FALSE(signFlagBefore);
    EXPECT_TRUE(signFlagAfter) << "Field_SignRead";
    EXPECT_EQ(modeAfterPress, Heroine::kCommandModeExecuting);
    EXPECT_EQ(message, u"ここはクイル野原。\n東に店と宿がある。");

    // The meters' covers along the bottom left, and the red HP balloon over her head.
    const auto framed = [](Rgb p) { return p.r > 150 && p.g > 170 && p.b > 200; };
    EXPECT_GT(Count("1_hud.png", 10, 530, 130, 546, framed), 50) << "hit points";
    EXPECT_GT(Count("1_hud.png", 132, 570, 252, 586, framed), 50) << "bowel";
    const auto red = [](Rgb p) { return p.r > 180 && p.g < 100 && p.b < 100; };
    EXPECT_GT(Count("2_warning.png", 0, 100, 800, 500, red),
              Count("1_hud.png", 0, 100, 800, 500, red) + 100);

    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
