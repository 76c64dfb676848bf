// What the characters and the save files ask of the running scenario scene, which lives above
// them; the scenario scene (scenes/) defines these.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

class EventScenarioCommon;

// Its row key in "イベントクラス定義".
std::u16string ScenarioSceneEventClassName(const EventScenarioCommon& scene);
// The row's "description".
std::u16string ScenarioSceneDescription(const EventScenarioCommon& scene);
// The running scenario scene's floor number; 0 outside scenario scenes.
int32_t CurrentScenarioFloor();
// Whether the running scenario scene is a boss scene; false outside scenario scenes.
bool ScenarioBossMode();
// The running scenario scene's event class name; empty outside scenario scenes.
std::u16string RunningEventClassName();
// Whether the running scenario scene lets the heroine class of that type appear; true outside
// scenario scenes.
bool IsPartyMemberAllowedHere(const std::type_info& type);
// The game over: switches at once to the game-over scene, which runs over the still-running map,
// and puts the game-over picture on that map; it calls onPictureEnd(context) once it has grown.
using GameoverCallback = void (*)(void* context);
void StartGameoverScene(GameoverCallback onPictureEnd, void* context);
// Whether the running scenario scene shows the status window (its row's "status_window_off" is
// not set); true outside scenario scenes.
bool ScenarioStatusWindowOn();
