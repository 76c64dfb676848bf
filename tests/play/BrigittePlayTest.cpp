// A play test of Brigitte on the sample data: a new game plays the opening, whose messages are
// answered with Z, and Brigitte joins the party there; on the field Zivoz walks right (direct
// calls with the right key held: her keys come with her input) and Brigitte follows her; Zivoz's
// stand attack is copied by Brigitte a few frames later and her fire ball flies with its sound;
// then her light spell shines over her. Screenshots are checked by probe pixels; with
// QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "characters/Brigitte.h"
#include "characters/BrigitteFireBall.h"
#include "characters/BrigitteMagicLight.h"
#include "characters/Heroine.h"
#include "data/Sound.h"
#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class BrigittePlay : public FieldPlay {
protected:
    // Her purple figure, the fire ball's orange and the light's pale yellow.
    static bool Purple(Rgb p) { return p.r > 90 && p.r < 170 && p.g < 130 && p.b > 160; }
    static bool Orange(Rgb p) { return p.r > 230 && p.g > 100 && p.g < 200 && p.b < 90; }
    // The light is drawn half transparent: its pale yellow over the green hills.
    static bool Light(Rgb p) { return p.r > 180 && p.g > 190 && p.b > 130 && p.b < 200; }
};

TEST_F(BrigittePlay, SheJoinsInTheOpeningFollowsZivozCopiesHerAttackAndCastsHerLight) {
    int phase = 0;
    int mark = 0;
    int attackFrame = 0, copiedFrame = 0, ballFrame = 0;
    double zivozWalked = 0.0, brigitteWalked = 0.0, brigitteStart = 0.0;
    double gapAfterWalk = 0.0;
    bool lightGone = false;
    bool joinedShot = false;
    std::vector<std::string> sounds;
    size_t partySize = 0;
    EventController::SetFrameHook([&](int frame) {
        if (frame > 4000) {
            return false;
        }
        Heroine* h = PlayerHeroine;
        const bool settled = CurrentScenarioScene && !SceneChangePending && h;
        switch (phase) {
        case 0: // the title's new game, then the opening's messages, answered one by one
            if (frame % 20 == 5) {
                kit::headless::SetKey(kScanZ, true);
            }
            if (frame % 20 == 7) {
                kit::headless::SetKey(kScanZ, false);
            }
            if (!joinedShot && PartyList.size() == 2 && !SceneChangePending) {
                Shot("0_joined.png"); // her wand waits off the view until she enters a map
                joinedShot = true;
            }
            if (settled && CurrentScenarioScene->GetEventClassName() == u"EventMapGround") {
                kit::headless::SetKey(kScanZ, false);
                partySize = PartyList.size();
                phase = 1;
            }
            return true;
        case 1: { // the field: both stand at the start once the floor window has gone
            Brigitte* b = PartyBrigitte();
            if (!settled || !b) {
                return true;
            }
            if (h->GetActionMode() == Heroine::kCommandModeExecuting) {
                h->EndEvent();
            }
            if (++mark == 90) {
                Shot("1_field.png");
                brigitteStart = b->GetX();
                zivozWalked = h->GetX();
                kit::headless::SetKey(kScanRight, true);
                phase = 2;
                mark = 0;
            }
            return true;
        }
        case 2: // Zivoz walks right for 40 frames
            h->SetActionMode(Heroine::kMove);
            h->SetVx(h->GetWalkSpeed());
            if (++mark == 40) {
                Shot("2_walk.png");
                zivozWalked = h->GetX() - zivozWalked;
                brigitteWalked = PartyBrigitte()->GetX() - brigitteStart;
                kit::headless::SetKey(kScanRight, false);
                h->SetActionMode(Heroine::kStand);
                h->SetVx(0.0);
                phase = 3;
                mark = 0;
            }
            return true;
        case 3: // she stops; Brigitte closes up behind her
            if (++mark == 40) {
                gapAfterWalk = h->GetX() - PartyBrigitte()->GetX();
                h->SetActionMode(Heroine::kStandAttack);
                attackFrame = frame;
                kit::headless::RecordSoundLog();
                phase = 4;
                mark = 0;
            }
            return true;
        case 4: // Brigitte copies the attack and throws a fire ball
            if (!copiedFrame && PartyBrigitte()->GetActionMode() == Heroine::kStandAttack) {
                copiedFrame = frame;
            }
            if (!ballFrame && FirstOnMap<BrigitteFireBall>()) {
                ballFrame = frame;
            }
            if (ballFrame && frame == ballFrame + 10) {
                Shot("3_fireball.png");
                sounds = kit::headless::TakeSoundLog();
                phase = 5;
                mark = 0;
            }
            return frame < attackFrame + 200;
        case 5: { // the light spell over her head, as the inn's script places it
            Brigitte* b = PartyBrigitte();
            if (mark++ == 0) {
                RefObj<Sprite> light =
                    InstanceGenerator::Create(u"BrigitteMagicLight").CastToSprite();
                light.Get()->SetX(b->GetX());
                light.Get()->SetY(b->GetY() - 40.0);
                light.Get()->SetZ(b->GetZ() - 0.001);
                CurrentMap.Get()->AddSprite(light);
            }
            if (mark == 6) {
                Shot("4_light.png");
            }
            if (mark == 40) {
                lightGone = FirstOnMap<BrigitteMagicLight>() == nullptr;
                return false;
            }
            return true;
        }
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_EQ(phase, 5) << "the drive did not reach the light";
    EXPECT_EQ(partySize, 2u) << "Brigitte joined in the opening";
    EXPECT_NEAR(zivozWalked, 200.0, 5.0) << "5 pixels a frame";
    EXPECT_GT(brigitteWalked, 100.0) << "she follows";
    EXPECT_NEAR(gapAfterWalk, 32.0, 1.0) << "and stops 32 pixels short of her";
    // Drawn behind Zivoz, she is updated before her and reads her history a frame late.
    EXPECT_GE(copiedFrame - attackFrame, 5) << "a few frames later";
    EXPECT_LE(copiedFrame - attackFrame, 7);
    EXPECT_GT(ballFrame, copiedFrame);
    const Sound* fire = SETable.Get(u"fire1");
    ASSERT_TRUE(fire);
    const std::string played = "play " + std::to_string(fire->GetHandle()) + " ";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                            [&](const std::string& s) { return s.rfind(played, 0) == 0; }),
              1)
        << "the ball's sound";
    EXPECT_TRUE(lightGone) << "the light goes after its 30 frames";

    // At the start she stands hidden behind Zivoz; walking, she shows behind her.
    EXPECT_GT(Count("2_walk.png", 0, 0, 800, 600, Purple), 50) << "Brigitte is drawn";
    EXPECT_GT(Count("3_fireball.png", 0, 0, 800, 600, Orange), 10) << "the ball flies";
    EXPECT_EQ(Count("2_walk.png", 0, 0, 800, 600, Orange), 0);
    // The light over her head (she has not moved since the fire ball's shot, which shows the
    // same place without it).
    const int lit = Count("4_light.png", 280, 320, 400, 440, Light);
    const int unlit = Count("3_fireball.png", 280, 320, 400, 440, Light);
    EXPECT_GT(lit - unlit, 40) << "the light shines";
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
