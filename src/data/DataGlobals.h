// The global objects that the data readers share with the rest of the game, and what they ask
// of the running game. Like every global they are defined in Globals.cpp, in its one build
// order; the controller and the class factory answer the questions.
#pragma once

#include "base/RefObj.h"
#include "data/DataHangar.h"

#include <map>
#include <string>

class EventExecuter;
class EventScenarioCommon;
class GameFlagDef;

// What the scenes publish to show that sprite characters may be used; the readers only check
// that the registry has begun.
struct SpriteCharacterTableToken {
    std::map<std::u16string, int> unused;
};

extern RefObj<SpriteCharacterTableToken> CurrentSpriteCharacterTable;
extern RefObj<GameFlagDef> CurrentGameFlagDef;

// The game flags and the gallery flags, 512 each.
extern DataHangar<short> GameFlags;
extern DataHangar<short> GalleryFlags;

// The running scenario scene, or null.
extern EventScenarioCommon* CurrentScenarioScene;

// Each throws RefObjCleaner::NotBegunException before the registry has begun; a getter returns
// null while the handle is empty.
namespace CommonUse {
void SetSpriteCharacterTable(const RefObj<SpriteCharacterTableToken>& token);
SpriteCharacterTableToken* GetSpriteCharacterTable();
void SetGameFlagDef(const RefObj<GameFlagDef>& def);
GameFlagDef* GetGameFlagDef();
} // namespace CommonUse

// The key of the game's data files, as the store and the character reader need it. The
// controller is the one source.
class DataKeySource {
public:
    virtual ~DataKeySource() = default;
    virtual std::u16string GetDataKey() = 0;
};

// The running controller as a key source; null while none runs.
DataKeySource* CurrentDataKeySource();

// The name under which the scene's class is registered, or an empty string.
std::u16string RegisteredSceneClassName(const EventExecuter& scene);
