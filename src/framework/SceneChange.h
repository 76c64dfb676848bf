// Moving from one event's scene to the next: the party's records and where and how the next
// event starts are kept in SceneChangeState, the screen fades out, and then a deferred switch
// makes the next scene by its event class name.
#pragma once

#include "base/RefObj.h"
#include "data/DataHangar.h"
#include "framework/EventController.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class EventExecuter;
class Heroine;

// What survives the switch, outside the per-scene registry.
struct SceneChangeStateRecord {
    std::u16string startPositionName;
    std::vector<std::u16string> partyClassNames;
    std::vector<DataHangar<unsigned char>> partyRecords;
    double startX = 0.0, startY = 0.0;
    std::u16string previousEvent;
    double beforeX = 0.0, beforeY = 0.0;
    std::u16string startScriptKey;
    std::u16string startScriptLabel;
    // Empty: the player.
    std::u16string startScriptTarget;
    int32_t startDirection = 0;
    bool keepPositions = false;
    bool showLoadingText = true;
};

extern SceneChangeStateRecord SceneChangeState;
// From the start of a change until the next scene's set-up.
extern bool SceneChangePending;

namespace CommonUse {

struct SceneChangeParameters {
    bool keepPositions = false;
    bool showLoadingText = true;
    std::u16string nextEvent;
    std::u16string startPositionName;
    double startX = 0.0, startY = 0.0;
    std::u16string scriptKey;
    std::u16string scriptLabel;
    std::u16string scriptTarget;
};

// The next event class name, carried from the fade to the scene factory.
class FuncAdr : public SendValue {
public:
    explicit FuncAdr(std::u16string eventClassName = {})
        : eventClassName(std::move(eventClassName)) {}
    std::u16string eventClassName;
};

// Carries the party (when given) and starts the change.
void ChangeScene(const std::list<RefObj<Heroine>>* party, int32_t startDirection,
                 const SceneChangeParameters& parameters);
// Starts the change with the party's class names and records (both null: no party). A change
// asked for while another is pending takes it over: its state replaces the other's, and the
// running fade (or the switch it queued) goes to its event.
void StartSceneChange(const std::vector<std::u16string>* classNames,
                      const std::vector<DataHangar<unsigned char>>* records, int32_t startDirection,
                      const SceneChangeParameters& parameters);
// The fade-out's completion: queues the switch to the event the value names.
void OnSceneFadeOutEnd(void* context, RefObj<SendValue> value);
// The factory of the queued switch.
void CreateNextScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                     SendValue* argument);

// What the scenario scene lends the scene change, which cannot see it: a plain scenario scene
// of an event class name, and the event class name of a running scene when it is a scenario
// scene (false otherwise).
using PlainSceneMaker = EventExecuter* (*)(const std::u16string& eventClassName);
using EventClassNameReader = bool (*)(EventExecuter& scene, std::u16string& name);
void SetScenarioSceneHooks(PlainSceneMaker maker, EventClassNameReader reader);

} // namespace CommonUse
