// A play test of the field's treasure box on the sample data: the real title loads the data, a
// scene change enters the field, the heroine walks to the box, three strikes (direct calls until
// the knife exists) open it, its herb pops out and lands, and she picks it up, which sets
// "Field_Treasure1". Screenshots of the closed box, the dropped herb and the message are checked
// by probe pixels; with QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../framework/SampleData.h"
#include "../framework/TempDir.h"
#include "FieldScene.h"
#include "PlayShots.h"
#include "base/RefObjCleaner.h"
#include "characters/Heroine.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "items/ItemEntity.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/MessageWindow.h"
#include "world/MapScenarioCommon.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The chip "treasure" on the field (column 118, row 23 of 16-pixel chips): the box stands at the
// cell's bottom-left pixel.
constexpr double kBoxX = 118 * 16;
constexpr double kBoxY = 23 * 16 + 15;

class TreasurePlay : public FieldPlay {};

TEST_F(TreasurePlay, ThreeStrikesOpenTheFieldsBoxAndItsHerbSetsTheFlagWhenPickedUp) {
    int enteredAt = -1;
    int struckAt = -1;
    int pickedAt = -1;
    double boxX = 0, boxY = 0;
    int openedAfter = 0;
    bool herbLanded = false;
    bool flagBefore = true;
    bool flagAfter = false;
    std::u16string message;
    size_t herbs = 0;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 1) {
            ChangeToField();
        }
        if (enteredAt < 0 && CurrentScenarioScene && PlayerHeroine) {
            enteredAt = frame;
            // She stands west of the box on the walkway.
            PlayerHeroine->SetX(kBoxX - 100);
        }
        if (enteredAt < 0) {
            return frame < 200;
        }
        const int t = frame - enteredAt;
        TreasureBox* box = FirstOnMap<TreasureBox>();
        if (t == 60) {
            Shot("1_box.png");
            if (box) {
                boxX = box->GetX();
                boxY = box->GetY();
                flagBefore = GameFlags[static_cast<size_t>(box->GetFlag())] == 1;
            }
        }
        if (t >= 61 && t <= 63 && box) {
            if (box->OnDammaged(PlayerHeroine, 1) && box->GetState() == TreasureBox::kOpened) {
                struckAt = t;
            }
        }
        if (struckAt > 0 && box && box->GetState() == TreasureBox::kOpened) {
            ++openedAfter;
        }
        if (ItemEntity* herb = FirstOnMap<ItemEntity>();
            herb && herb->GetState() == ItemEntity::kLanded && !herbLanded) {
            herbLanded = true;
            Shot("2_herb.png");
            herbs = 1;
            PlayerHeroine->SetX(kBoxX + 6);
        }
        if (pickedAt < 0 && herbLanded && !FirstOnMap<ItemEntity>()) {
            pickedAt = t;
        }
        if (pickedAt > 0 && t == pickedAt + 20) {
            Shot("3_picked.png");
            flagAfter = GameFlags[static_cast<size_t>(
                            CommonUse::GetGameFlagDef()->GetFlagID(u"Field_Treasure1"))] == 1;
            if (MessageWindow* window = CurrentMessageWindow.Get()) {
                message = window->GetText();
            }
            return false;
        }
        return t < 400;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(enteredAt, 0) << "the field never loaded";
    EXPECT_EQ(boxX, kBoxX) << "the box stands at its chip";
    EXPECT_EQ(boxY, kBoxY);
    EXPECT_FALSE(flagBefore);
    EXPECT_EQ(struckAt, 63) << "the third strike opens it";
    EXPECT_GE(openedAfter, 1);
    ASSERT_TRUE(herbLanded) << "the herb never landed";
    EXPECT_EQ(herbs, 1u);
    ASSERT_GT(pickedAt, 0) << "the herb was never picked up";
    EXPECT_TRUE(flagAfter) << "Field_Treasure1";
    EXPECT_EQ(message, u"薬草\nを手に入れた。");
    ASSERT_FALSE(PartyList.empty());

    // The closed box's brown and gold, and later the herb's green, near the screen's middle.
    const auto gold = [](Rgb p) { return p.r > 200 && p.g > 160 && p.b < 120; };
    const auto green = [](Rgb p) { return p.g > 140 && p.g > p.r + 40 && p.g > p.b + 40; };
    EXPECT_GT(Count("1_box.png", 0, 300, 800, 600, gold), 10);
    EXPECT_GT(Count("2_herb.png", 0, 300, 800, 600, green), 10);

    // The trap box nearby has no enemy row to bite with yet: that line is the only error.
    std::istringstream log(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("TrapTreasureBox  no attack_power") == std::string::npos) {
            EXPECT_EQ(line.find("error:"), std::string::npos) << line;
        }
    }
}

} // namespace
