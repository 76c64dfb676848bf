// Every global object of the game, defined in one place so that they are built in this order
// before the entry function runs and destroyed in the reverse order after it returns. A global
// that uses another must come after it here. Objects of subsystems that are not built yet have
// their slot marked. The kit's own state (pictures, sounds, fonts) is never destroyed, so the
// objects here may release their handles in their destructors, after DxLib_End or at an exit
// that never reaches it. The log holds no state: it opens its file for each line.
#include "framework/Globals.h"

#include "data/DataHangar.h"
#include "data/EncoderLibrary.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"

RefObj<MapBase> CurrentMap;
RefObj<ChipShapeBitmap> CurrentChipShapeBitmap;
RefObj<SpriteCharacterTableToken> CurrentSpriteCharacterTable;
RefObj<HitChecker> CurrentHitChecker;
RefObj<MemPoolFactory> CurrentMemPoolFactory;
SoundController GlobalSoundController;
RefObj<Sound> CurrentEventBGM;
RefObj<SEPlayerToken> CurrentSEPlayer;
RefObj<MessageDrawer> CurrentMessageDrawer;
TaskListFactory CommonStore;
TaskListFactory BattleStore;
RefObj<MessageWindow> CurrentMessageWindow;
DataHangar<short> GameFlags(kFlagCount);
DataHangar<short> GalleryFlags(kFlagCount);
RefObj<GameFlagDef> CurrentGameFlagDef;
SceneChangeStateRecord SceneChangeState;
std::list<RefObj<Heroine>> PartyList;
// slots: the EnemyInfo rows, the ItemDefinition rows
SoundEffectTable SETable;
SpriteCharacterRegistry::Map SpriteCharacterRegistry::registry_;
ItemWindowCommandDefClass ItemWindowCommandDef;
SpriteGroupDefClass SpriteGroupDef;
HeroineActionModeDefClass HeroineActionModeDef;
SceneInitModeDefClass SceneInitModeDef;
SpritePartsNameDefClass SpritePartsNameDef;
ItemTypeDefClass ItemTypeDef;
AttributeDefClass AttributeDef;
SpecificGameFlagDefClass SpecificGameFlagDef;
WeaponAttackRangeDefClass WeaponAttackRangeDef;
InstanceGenerator::Registry InstanceGenerator::registry_;
bool InstanceGenerator::initialized_ = false;
// The RefObjCleaner's entry list is never destroyed, so it outlives everything here.
std::mutex EncoderMutex;
// The DXLCache list of cached files and its mutex are built on first use (DXLCache.cpp).

EventController* CurrentController = nullptr;
EventExecuter* CurrentScene = nullptr;
MapScenarioCommon* CurrentScenarioMap = nullptr;
EventScenarioCommon* CurrentScenarioScene = nullptr;
Heroine* PlayerHeroine = nullptr;
bool GalleryReplay = false;
bool SceneChangePending = false;
int32_t GameDifficulty = 0;
int32_t KeyConfigKeys[4] = {};
int32_t KeyConfigPadMasks[4] = {};
int32_t MenuInputWord = 0;
int32_t PadInputWord = 0;
int32_t DeepestFloorReached = 0;

namespace CommonUse {

void SetCurrentMap(const RefObj<MapBase>& map) {
    CurrentMap.Assign(map);
}
void SetChipShapeBitmap(const RefObj<ChipShapeBitmap>& bitmap) {
    CurrentChipShapeBitmap.Assign(bitmap);
}
void SetSpriteCharacterTable(const RefObj<SpriteCharacterTableToken>& token) {
    CurrentSpriteCharacterTable.Assign(token);
}
SpriteCharacterTableToken* GetSpriteCharacterTable() {
    return CurrentSpriteCharacterTable.Get();
}
void SetHitChecker(const RefObj<HitChecker>& checker) {
    CurrentHitChecker.Assign(checker);
}
HitChecker* GetHitChecker() {
    return CurrentHitChecker.Get();
}
void SetMemPoolFactory(const RefObj<MemPoolFactory>& factory) {
    CurrentMemPoolFactory.Assign(factory);
}
void SetEventBGM(const RefObj<Sound>& music) {
    CurrentEventBGM.Assign(music);
}
Sound* GetEventBGM() {
    return CurrentEventBGM.Get();
}
void SetSEPlayer(const RefObj<SEPlayerToken>& token) {
    CurrentSEPlayer.Assign(token);
}
SEPlayerToken* GetSEPlayer() {
    return CurrentSEPlayer.Get();
}
void SetMessageDrawer(const RefObj<MessageDrawer>& drawer) {
    CurrentMessageDrawer.Assign(drawer);
}
void SetMessageWindow(const RefObj<MessageWindow>& window) {
    CurrentMessageWindow.Assign(window);
}
MemPoolFactory* GetMemPoolFactory() {
    return CurrentMemPoolFactory.Get();
}
void SetGameFlagDef(const RefObj<GameFlagDef>& def) {
    CurrentGameFlagDef.Assign(def);
}
GameFlagDef* GetGameFlagDef() {
    return CurrentGameFlagDef.Get();
}

} // namespace CommonUse

ChipShapeBitmap* GetChipShapeBitmap() {
    return CurrentChipShapeBitmap.Get();
}
MessageDrawer* GetMessageDrawer() {
    return CurrentMessageDrawer.Get();
}
