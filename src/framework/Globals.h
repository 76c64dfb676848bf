// The game's global objects: the service handles that each scene publishes, and the pointers
// and values that several subsystems share (those the data readers use too are declared in
// DataGlobals.h). They are all defined in Globals.cpp, in the one order in which they must be
// built (and destroyed in reverse).
#pragma once

#include "base/RefObj.h"
#include "data/DataGlobals.h"

#include <cstdint>
#include <list>
#include <string>

class ChipShapeBitmap;
class EventController;
class EventExecuter;
class HitChecker;
class MapBase;
class MapScenarioCommon;
class MemPoolFactory;
class MessageDrawer;
class MessageWindow;
class Sound;

// What the scenes publish to show that sound effects may be used; the players only check that
// the registry has begun.
struct SEPlayerToken {};

// Service handles: empty from each deferred scene switch until the new scene publishes them.
extern RefObj<MapBase> CurrentMap;
extern RefObj<ChipShapeBitmap> CurrentChipShapeBitmap;
extern RefObj<HitChecker> CurrentHitChecker;
extern RefObj<MemPoolFactory> CurrentMemPoolFactory;
extern RefObj<Sound> CurrentEventBGM;
extern RefObj<SEPlayerToken> CurrentSEPlayer;
extern RefObj<MessageDrawer> CurrentMessageDrawer;
extern RefObj<MessageWindow> CurrentMessageWindow;

// The party in order, the player first.
extern std::list<RefObj<Heroine>> PartyList;

// Plain pointers and values, zero at start.
extern EventController* CurrentController;
extern EventExecuter* CurrentScene;
extern MapScenarioCommon* CurrentScenarioMap;
extern Heroine* PlayerHeroine;
extern bool GalleryReplay;
extern int32_t GameDifficulty;
extern int32_t KeyConfigKeys[4];
extern int32_t KeyConfigPadMasks[4];
extern int32_t MenuInputWord;
extern int32_t PadInputWord;
extern int32_t DeepestFloorReached;

// Setters and getters of the service handles. Each throws RefObjCleaner::NotBegunException
// before the registry has begun; a getter returns null while the handle is empty.
namespace CommonUse {
void SetCurrentMap(const RefObj<MapBase>& map);
void SetChipShapeBitmap(const RefObj<ChipShapeBitmap>& bitmap);
void SetHitChecker(const RefObj<HitChecker>& checker);
HitChecker* GetHitChecker();
void SetMemPoolFactory(const RefObj<MemPoolFactory>& factory);
void SetEventBGM(const RefObj<Sound>& music);
Sound* GetEventBGM();
void SetSEPlayer(const RefObj<SEPlayerToken>& token);
SEPlayerToken* GetSEPlayer();
void SetMessageDrawer(const RefObj<MessageDrawer>& drawer);
void SetMessageWindow(const RefObj<MessageWindow>& window);
MemPoolFactory* GetMemPoolFactory();
} // namespace CommonUse

ChipShapeBitmap* GetChipShapeBitmap();
MessageDrawer* GetMessageDrawer();
