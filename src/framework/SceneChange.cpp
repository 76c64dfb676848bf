#include "framework/SceneChange.h"

#include "base/Log.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"

#include <typeinfo>

namespace {

constexpr int32_t kFadeOutStep = 10;

// Constant-initialised, so the scenario scene's registration may run before this file's.
CommonUse::PlainSceneMaker plainSceneMaker = nullptr;
CommonUse::EventClassNameReader eventClassNameReader = nullptr;

// Where the pending change goes. A change started while another is pending takes it over, so
// that the scene made always matches the state of the last change started.
std::u16string pendingEvent;
// The fade has ended and the switch waits for the top of the next frame.
bool switchQueued = false;

std::u16string NameOfRunningScene() {
    if (!CurrentScene) {
        return {};
    }
    std::u16string name;
    if (eventClassNameReader && eventClassNameReader(*CurrentScene, name)) {
        return name;
    }
    return InstanceGenerator::GetClassName(typeid(*CurrentScene));
}

} // namespace

namespace CommonUse {

void ChangeScene(const std::list<RefObj<Heroine>>* party, int32_t startDirection,
                 const SceneChangeParameters& parameters) {
    if (!party || party->empty()) {
        StartSceneChange(nullptr, nullptr, startDirection, parameters);
        return;
    }
    std::vector<std::u16string> names;
    std::vector<DataHangar<unsigned char>> records;
    for (const RefObj<Heroine>& handle : *party) {
        const Heroine* member = handle.Get();
        if (!member) {
            continue;
        }
        records.push_back(SaveHeroineRecord(*member));
        names.push_back(HeroineClassName(*member));
    }
    StartSceneChange(&names, &records, startDirection, parameters);
}

void StartSceneChange(const std::vector<std::u16string>* classNames,
                      const std::vector<DataHangar<unsigned char>>* records, int32_t startDirection,
                      const SceneChangeParameters& parameters) {
    const bool takingOver = SceneChangePending;
    SceneChangeState.previousEvent = NameOfRunningScene();
    SceneChangeState.startPositionName = parameters.startPositionName;
    SceneChangeState.startX = parameters.startX;
    SceneChangeState.startY = parameters.startY;
    if (classNames && records) {
        SceneChangeState.partyClassNames = *classNames;
        SceneChangeState.partyRecords = *records;
    } else {
        SceneChangeState.partyClassNames.clear();
        SceneChangeState.partyRecords.clear();
    }
    SceneChangeState.startScriptKey = parameters.scriptKey;
    SceneChangeState.startScriptLabel = parameters.scriptLabel;
    SceneChangeState.startScriptTarget = parameters.scriptTarget;
    SceneChangeState.startDirection = startDirection;
    SceneChangeState.keepPositions = parameters.keepPositions;
    SceneChangeState.showLoadingText = parameters.showLoadingText;
    SceneChangePending = true;
    pendingEvent = parameters.nextEvent;

    if (takingOver) {
        // The running fade ends on this target; a switch already queued is queued again.
        if (switchQueued) {
            QueueSceneSwitch(&CreateNextScene, new FuncAdr(pendingEvent));
        }
        return;
    }
    switchQueued = false;
    RefObj<SendValue> next(new FuncAdr(parameters.nextEvent));
    MapBase* map = CurrentMap.Get();
    if (!map) {
        LogError(u"CommonUse::StartSceneChange  no map for the fade; switching at once to %s",
                 parameters.nextEvent.c_str());
        OnSceneFadeOutEnd(nullptr, next);
        return;
    }
    map->AddSprite(RefObj<Sprite>(
        new FadeInOut(FadeInOut::kOut, &OnSceneFadeOutEnd, nullptr, kFadeOutStep, next)));
}

void OnSceneFadeOutEnd(void* /*context*/, RefObj<SendValue> value) {
    const auto* next = dynamic_cast<const FuncAdr*>(value.Get());
    if (!next) {
        LogError(u"CommonUse::OnSceneFadeOutEnd  no next event");
        return;
    }
    // Made with plain new: the registry is ended before the factory runs. A later change has
    // taken the target over.
    QueueSceneSwitch(&CreateNextScene,
                     new FuncAdr(SceneChangePending ? pendingEvent : next->eventClassName));
    switchQueued = true;
}

void CreateNextScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                     SendValue* argument) {
    const auto* next = dynamic_cast<const FuncAdr*>(argument);
    const std::u16string name = next ? next->eventClassName : std::u16string();
    // The change is over for every kind of next scene, not only the scenario scenes that clear
    // it in their set-up: a flag left set would refuse every later change.
    SceneChangePending = false;
    switchQueued = false;
    RefObj<InstanceGenerator> made = InstanceGenerator::Create(name);
    if (made.Get()) {
        scene = made.CastTo<EventExecuter>();
        if (scene.Get()) {
            return;
        }
        LogError(u"CommonUse::CreateNextScene  not a scene class; making a plain scene: %s",
                 name.c_str());
    }
    if (!plainSceneMaker) {
        LogError(u"CommonUse::CreateNextScene  no scenario scene to make: %s", name.c_str());
        scene = RefObj<EventExecuter>();
        return;
    }
    scene = RefObj<EventExecuter>(plainSceneMaker(name));
}

void SetScenarioSceneHooks(PlainSceneMaker maker, EventClassNameReader reader) {
    plainSceneMaker = maker;
    eventClassNameReader = reader;
}

} // namespace CommonUse
