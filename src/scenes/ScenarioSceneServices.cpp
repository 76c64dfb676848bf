// The scenario scene's answers to the characters (framework/ScenarioSceneServices.h).
#include "framework/ScenarioSceneServices.h"

#include "base/Log.h"
#include "data/ClassUses.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "scenes/EventScenarioCommon.h"

namespace {

const ClassUses kGameover(u"EventGameover");

} // namespace

std::u16string RunningEventClassName() {
    // With no scenario scene running, each of these answers falls back to a neutral value: an
    // empty name, floor 0, or no boss mode.
    return CurrentScenarioScene ? CurrentScenarioScene->GetEventClassName() : std::u16string();
}

int32_t CurrentScenarioFloor() {
    return CurrentScenarioScene ? CurrentScenarioScene->GetFloorNumber() : 0;
}

bool ScenarioBossMode() {
    return CurrentScenarioScene && CurrentScenarioScene->IsBossMode();
}

bool IsPartyMemberAllowedHere(const std::type_info& type) {
    return EventScenarioCommon::IsPartyMemberAllowed(type);
}

void StartGameoverScene(GameoverCallback onPictureEnd, void* context) {
    // The picture goes on the map the heroine stands on, which keeps running under the new scene.
    RefObj<MapBase> oldMap = CurrentMap;
    RefObj<EventExecuter> scene =
        InstanceGenerator::Create(u"EventGameover").CastTo<EventExecuter>();
    if (scene.Get()) {
        ChangeSceneNow(scene, RefObj<SendValue>());
        // The new scene is made current straight away, so calls after this one already see the
        // gameover scene.
        CurrentScene = scene.Get();
    } else {
        // When the class is missing, the picture is still added to the old map, so the game over
        // still plays on the current scene.
        LogError(
            u"StartGameoverScene: EventGameover is not registered; the game over stays on this "
            u"scene");
    }
    if (MapBase* map = oldMap.Get()) {
        RefObj<EventScenarioCommon::GameoverEffect> effect(
            new EventScenarioCommon::GameoverEffect(onPictureEnd, context));
        map->AddSprite(effect.CopyAsBase<Sprite>());
    }
}

bool ScenarioStatusWindowOn() {
    // Unlike the other answers, no scenario scene counts as the status window being on.
    return !CurrentScenarioScene || CurrentScenarioScene->IsStatusWindow();
}
