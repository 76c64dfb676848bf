// A play test of the game over on the sample data: a new game enters the opening, the test ends
// her opening script and takes her to the field, where a hit she cannot survive (a direct call:
// nothing in play hurts her yet) knocks her down. The game-over picture grows over the field,
// which keeps running under it; the decide key brings her back to the field at full strength.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "characters/Heroine.h"
#include "scenes/EventGameover.h"
#include "scenes/EventScenarioCommon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GameoverPlay : public FieldPlay {};

TEST_F(GameoverPlay, AFatalHitOnTheFieldEndsInTheGameOverAndDecideReturnsToTheField) {
    int phase = 0;
    int mark = 0;
    bool sceneWasGameover = false;
    std::u16string previousEvent;
    double hpBack = 0.0, hpMaxBack = -1.0;
    EventController::SetFrameHook([&](int frame) {
        if (frame == 5) {
            kit::headless::SetKey(kScanZ, true);
        }
        if (frame == 7) {
            kit::headless::SetKey(kScanZ, false);
        }
        if (frame > 3000) {
            return false;
        }
        Heroine* h = PlayerHeroine;
        const bool settled = CurrentScenarioScene && !SceneChangePending && h;
        switch (phase) {
        case 0: // the opening: its script ends and she goes to the field
            if (settled && CurrentScenarioScene->GetEventClassName() == u"EventOpening") {
                if (h->GetActionMode() == Heroine::kCommandModeExecuting) {
                    h->EndEvent();
                }
                // She is made before her first update: wait until she has come on stage.
                if (++mark >= 60 && h->GetActionMode() == Heroine::kStand) {
                    mark = 0;
                    CommonUse::SceneChangeParameters to;
                    to.nextEvent = u"EventMapGround";
                    to.startPositionName = u"start";
                    CommonUse::ChangeScene(&PartyList, 0, to);
                    phase = 1;
                }
            }
            return true;
        case 1: // on the field, once the floor window has gone, the fatal hit
            if (settled && CurrentScenarioScene->GetEventClassName() == u"EventMapGround") {
                if (h->GetActionMode() == Heroine::kCommandModeExecuting) {
                    h->EndEvent();
                }
                if (++mark == 90) {
                    Shot("1_field.png");
                    h->OnDammaged(nullptr, 10000);
                    EXPECT_EQ(h->GetHitPoints(), 0.0);
                    phase = 2;
                    mark = frame;
                }
            }
            return true;
        case 2: // knocked back and down; the game over begins
            if (frame == mark + 6) {
                Shot("2_knocked.png");
            }
            if (h && h->GetGameOverState() == 1 && !sceneWasGameover) {
                sceneWasGameover = dynamic_cast<EventGameover*>(CurrentScene) != nullptr;
            }
            if (h && h->GetGameOverState() == 2) {
                Shot("3_gameover.png");
                kit::headless::SetKey(kScanZ, true);
                phase = 3;
                mark = frame;
            }
            return true;
        case 3: // decide: back to the field
            if (frame == mark + 3) {
                kit::headless::SetKey(kScanZ, false);
                previousEvent = SceneChangeState.previousEvent;
            }
            if (frame > mark + 3 && settled &&
                CurrentScenarioScene->GetEventClassName() == u"EventMapGround" &&
                h->GetActionMode() != Heroine::kGameOver) {
                if (h->GetActionMode() == Heroine::kCommandModeExecuting) {
                    h->EndEvent();
                }
                if (frame == mark + 120) {
                    Shot("4_back.png");
                    hpBack = h->GetHitPoints();
                    hpMaxBack = h->GetMaxHitPoints();
                    return false;
                }
            }
            return true;
        }
        return false;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_EQ(phase, 3) << "the game over never reached its picture";
    EXPECT_TRUE(sceneWasGameover) << "the game-over scene runs over the field";
    EXPECT_EQ(previousEvent, u"EventGameover");
    EXPECT_EQ(hpBack, hpMaxBack) << "back on the field at full strength";
    EXPECT_GT(hpBack, 0.0);
    // The picture's red letters across the middle of the screen, only while the game over runs.
    const auto red = [](Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; };
    EXPECT_GT(Count("3_gameover.png", 200, 250, 600, 350, red), 500);
    EXPECT_EQ(Count("4_back.png", 200, 250, 600, 350, red), 0);
    const std::string log = TempDir::Read("gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
}

} // namespace
