// What the save files read of the running scenario scene, for the folders below the scenes; the
// scenario scene (scenes/) defines them.
#pragma once

#include <string>

class EventScenarioCommon;

// Its row key in "イベントクラス定義".
std::u16string ScenarioSceneEventClassName(const EventScenarioCommon& scene);
// The row's "description".
std::u16string ScenarioSceneDescription(const EventScenarioCommon& scene);
