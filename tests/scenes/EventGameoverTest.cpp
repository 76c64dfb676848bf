/*
 * Drives the sample game from the title into a game over and back to the field. One frame hook
 * does the driving: it taps decide, cuts the opening's script short, and waits until the scenario
 * map's mode is -1. It then puts a SceneReader on the current map and starts the heroine's game
 * over. When her game-over state reaches 2 it holds decide to answer the picture, then waits for
 * the field scene. Locals captured by reference record each frame and value for the checks after
 * the controller returns. TearDown clears the hook, the keys and the scene globals so none of this
 * carries into the next test.
 */
#include "scenes/EventGameover.h"
#include "../kit/ScanCodes.h"
#include "SampleSceneTest.h"
#include "characters/Heroine.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventScenarioCommon.h"
#include "world/MapScenarioCommon.h"

#include <functional>

namespace {

// A sprite of the old map that reads the scenario scene it was made in on every update.
class SceneReader : public Sprite {
public:
    // Each update is counted, and the current scenario scene's event class is recorded, empty when
    // there is none, so the test can tell whether the old map kept running and under which scene.
    void Update() override {
        ++updates;
        lastEvent = CurrentScenarioScene ? CurrentScenarioScene->GetEventClassName() : u"";
    }
    int32_t GetSpriteGroup() const override { return 8; }
    int updates = 0;
    std::u16string lastEvent;
};

class Gameover : public SampleSceneTest {
protected:
    // The hook goes first because it captures the test's locals by reference, and a hook that
    // outlived them would read dead storage; the scene-change and scenario globals are then
    // emptied so a later test starts with no scene.
    void TearDown() override {
        EventController::SetFrameHook(nullptr);
        kit::headless::ReleaseAllKeys();
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        CurrentScenarioScene = nullptr;
        CurrentScenarioMap = nullptr;
        ForgetLoadedData();
        DataTest::TearDown();
    }
};

TEST_F(Gameover, TheOldMapRunsUnderThePictureAndDecideReturnsToTheField) {
    int started = -1;    // the frame whose hook began the game over
    int calledBack = -1; // the first frame whose hook saw the picture's callback
    int fieldEntered = -1;
    MapBase* oldMap = nullptr;
    SceneReader* reader = nullptr;
    int readerUpdatesAtStart = 0;
    bool sceneIsGameover = false;
    bool hitIgnored = false;
    std::u16string previousEvent;
    bool cut = false;
    EventController::SetFrameHook([&](int frame) {
        // Decide is down for the single frame 3 only, which is what leaves the first scene.
        if (frame == 3) {
            kit::headless::SetKey(kScanZ, true);
        }
        if (frame == 4) {
            kit::headless::SetKey(kScanZ, false);
        }
        Heroine* player = PlayerHeroine;
        // This only counts while the scenario scene is the current scene, its map and the player
        // exist, and no scene change is pending, so nothing below runs during a transition.
        const bool onStage = CurrentScenarioScene && CurrentScene == CurrentScenarioScene &&
                             CurrentScenarioMap && player && !SceneChangePending;
        // The opening's script is cut short: she falls in plain play.
        if (started < 0 && onStage && player->GetActionMode() == Heroine::kCommandModeExecuting) {
            player->EndEvent();
            cut = true;
        }
        // The game over starts once, only after the script was cut and the map's mode reads -1;
        // started stays at that frame.
        if (started < 0 && onStage && cut && CurrentScenarioMap->GetMapMode() == -1) {
            oldMap = CurrentMap.Get();
            reader = new SceneReader;
            oldMap->AddSprite(RefObj<Sprite>(reader));
            player->StartGameover();
            started = frame;
            // This is read in the same frame as StartGameover, so the check needs the switch to
            // EventGameover to happen at once.
            sceneIsGameover = dynamic_cast<EventGameover*>(CurrentScene) != nullptr;
            const double hp = player->GetHitPoints();
            // A 50-point hit straight after the start must leave hit points equal to the value
            // read just before.
            player->OnDammaged(nullptr, 50);
            hitIgnored = player->GetHitPoints() == hp;
            return true;
        }
        // This is the first frame whose game-over state is 2. The reader's count taken here shows
        // how many old-map updates ran under the picture.
        if (started >= 0 && calledBack < 0 && player && player->GetGameOverState() == 2) {
            calledBack = frame;
            readerUpdatesAtStart = reader->updates;
            EXPECT_EQ(CurrentMap.Get(), oldMap) << "the old map stays the root map";
            EXPECT_EQ(reader->lastEvent, u"EventOpening");
            // Decide is held from here for three frames, until calledBack + 3, to answer the
            // picture.
            kit::headless::SetKey(kScanZ, true);
        }
        if (calledBack >= 0 && frame == calledBack + 3) {
            kit::headless::SetKey(kScanZ, false);
            previousEvent = SceneChangeState.previousEvent;
        }
        if (calledBack >= 0 && fieldEntered < 0 && CurrentScenarioScene &&
            CurrentScenarioScene->GetEventClassName() == u"EventMapGround") {
            fieldEntered = frame;
        }
        // The run ends at frame 400 at the latest, or as soon as the field scene has been entered.
        return frame < 400 && fieldEntered < 0;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_GE(started, 0) << "no player heroine came on stage";
    EXPECT_TRUE(sceneIsGameover);
    EXPECT_TRUE(hitIgnored) << "hits taken while the game over runs are ignored";
    ASSERT_GE(calledBack, 0);
    // The picture joins the map at the frame after the hook and calls back in its 60th update.
    EXPECT_EQ(calledBack - started, 60);
    EXPECT_GE(readerUpdatesAtStart, 59) << "the old map's sprites kept running";
    EXPECT_EQ(previousEvent, u"EventGameover");
    EXPECT_GT(fieldEntered, calledBack);
}

} // namespace
