// A play test of the thrown knife on the sample data: the real title loads the data, a scene
// change enters the field, Zivoz (driven by direct calls until her keys exist) stands west of
// the treasure box with the knife equipped and attacks; each knife flies, strikes the box with a
// hit mark, and the third strike opens it. Screenshots of the knife in flight, a strike and the
// open box are probed; with QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "FieldScene.h"
#include "PlayShots.h"
#include "characters/Zivoz.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "items/ItemBase.h"
#include "items/ItemKnife.h"
#include "scenes/EventScenarioCommon.h"
#include "world/EffectHitmark.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The chip "treasure" on the field: the box stands at the bottom-left pixel of its cell.
constexpr double kKnifeBoxX = 118 * 16;

class KnifePlay : public FieldPlay {};

TEST_F(KnifePlay, ZivozThrowsTheKnifeAndThreeStrikesOpenTheFieldsBox) {
    int enteredAt = -1;
    int openedAt = -1;
    std::vector<int> throws;
    std::vector<int> strikes;
    std::vector<double> knifeXs;
    bool isZivoz = false;
    bool shotFlight = false;
    int shotStrikeAt = -1;
    int lastHp = TreasureBox::kDefaultHitPoints;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            ChangeToField();
        }
        if (enteredAt < 0 && CurrentScenarioScene && PlayerHeroine) {
            enteredAt = frame;
            PlayerHeroine->SetX(kKnifeBoxX - 120);
        }
        if (enteredAt < 0) {
            return frame < 200;
        }
        const int t = frame - enteredAt;
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        TreasureBox* box = FirstOnMap<TreasureBox>();
        if (t == 60) {
            isZivoz = zivoz != nullptr;
            if (!zivoz) {
                return false;
            }
            zivoz->SetDirection(0);
            zivoz->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemKnife"));
            zivoz->SetWeapon(zivoz->GetItemList().back().Get());
        }
        if (t < 60 || !zivoz) {
            return t < 400;
        }
        if (auto* knife = FirstOnMap<ItemKnife::KnifeEntity>()) {
            knifeXs.push_back(knife->GetX());
            if (!shotFlight && knife->GetX() > kKnifeBoxX - 80) {
                shotFlight = true;
                Shot("1_knife.png");
            }
        }
        if (box && box->GetHitPoints() < lastHp) {
            lastHp = box->GetHitPoints();
            strikes.push_back(t);
            if (shotStrikeAt < 0) {
                shotStrikeAt = t + 1; // the mark shows from the next frame
            }
        }
        if (t == shotStrikeAt) {
            Shot("2_strike.png");
        }
        if (box && box->GetState() != TreasureBox::kClosed && openedAt < 0) {
            openedAt = t;
        }
        if (openedAt > 0 && t == openedAt + 10) {
            Shot("3_open.png");
            return false;
        }
        // The attack key held, as her input would hold it: a new attack once one has ended.
        if (zivoz->GetActionMode() == Heroine::kStand && openedAt < 0) {
            zivoz->SetActionMode(Heroine::kStandAttack);
            zivoz->SetFirstFrame(true);
        }
        if (zivoz->GetAttackCooldown() == 7) {
            throws.push_back(t);
        }
        return t < 400;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    ASSERT_TRUE(isZivoz) << "the field's player is Zivoz";
    ASSERT_GE(throws.size(), 3u);
    EXPECT_GE(throws[1] - throws[0], 8) << "the knife's wait_after_attack";
    ASSERT_EQ(strikes.size(), 3u) << "three strikes open the box";
    EXPECT_GT(openedAt, 0);
    ASSERT_GE(knifeXs.size(), 2u);
    EXPECT_EQ(knifeXs[1] - knifeXs[0], 10.0) << "10 pixels a frame to the right";
    EXPECT_TRUE(shotFlight);

    // The knife's pale blade between her and the box (she stands at the screen's middle, the box
    // 120 pixels to the right), then the hit mark's yellow where the blade met the box.
    const auto pale = [](Rgb p) { return p.r > 190 && p.g > 200 && p.b > 220; };
    EXPECT_GT(Count("1_knife.png", 420, 400, 630, 460, pale), 10);
    const auto spark = [](Rgb p) { return p.r > 230 && p.g > 200 && p.b > 100 && p.b < 200; };
    EXPECT_GT(Count("2_strike.png", 610, 415, 640, 440, spark), 3) << "left of the box";

    std::istringstream log(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("TrapTreasureBox  no attack_power") == std::string::npos) {
            EXPECT_EQ(line.find("error:"), std::string::npos) << line;
        }
    }
}

} // namespace
