// The player's game over: the game-over scene over the running map, its picture, and the way
// back to the field.
#include "characters/Heroine.h"

#include "data/ClassUses.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"

namespace {

// The way back after a game over.
const ClassUses kField(u"EventMapGround");

} // namespace

void Heroine::StartGameover() {
    actionMode_ = kGameOver;
    if (!isPlayer_) {
        return;
    }
    gameOverState_ = 1;
    StartGameoverScene([](void* context) { static_cast<Heroine*>(context)->gameOverState_ = 2; },
                       this);
}

// Called only on a frame with input (HandleInput).
void Heroine::HandleGameOverInput() {
    if (actionMode_ == kGameOver && gameOverState_ == 2 && CommonUse::IsFirstButtonDown() &&
        !keyLatch_) {
        CommonUse::SceneChangeParameters parameters;
        parameters.nextEvent = u"EventMapGround";
        parameters.showLoadingText = true;
        CommonUse::ChangeScene(&PartyList, 0, parameters);
        // Asked once; the field scene restores the party at full strength.
        gameOverState_ = 3;
    }
}
