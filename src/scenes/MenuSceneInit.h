// The set-up that the option and key-configuration scenes share: the blank map, no sprite
// characters of their own, a hit checker, the text drawer and the sound effects, each step
// behind the loading text.
#pragma once

class EventExecuter;

// The "マップ定義" row the menu scenes draw on.
inline constexpr char16_t kMenuMapName[] = u"blank";

// Publishes the services of a menu scene. A data set without the "blank" row ends the process
// with a log line: the scene has nothing to draw on.
void MenuSceneInit();

// The scene becomes the running one, and nothing of a scenario scene before it stays published:
// no scenario map or scene, no player, no pending change.
void EnterSceneWithoutScenario(EventExecuter* scene);
