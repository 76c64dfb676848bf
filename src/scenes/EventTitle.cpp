#include "scenes/EventTitle.h"

#include "base/Log.h"
#include "data/ClassUses.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyInfo.h"
#include "framework/CommonUse.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/SceneChange.h"
#include "items/ItemDefinition.h"
#include "scenes/EventKeyConfig.h"
#include "scenes/EventMemory.h"
#include "scenes/EventOption.h"
#include "ui/MessageDrawer.h"
#include "ui/SaveLoadWindow.h"
#include "world/MapTitle.h"

namespace {

// The steps that run on every entry. An empty sprite-character registry adds one more to the
// count although its loading is one of these steps, so the first entry's text stops at 93%.
constexpr int32_t kStepsOnEveryEntry = 9;
constexpr int32_t kFadeStep = 10;

void StartTitleMusic(void* /*context*/, RefObj<SendValue> /*value*/) {
    GlobalSoundController.SetBGM(CommonUse::GetEventBGM(), true);
}

void FillStore(TaskListFactory& store, const std::u16string& fileName) {
    store.Clear();
    store.Load(fileName);
    store.Convert();
}

void RegisterTitle() {
    InstanceGenerator::Register<EventTitle>(u"EventTitle");
}

// The game starts at the title and comes back to it.
const InstanceGenerator::Registrar registrar(&RegisterTitle);
const bool titleFactorySet = (SetTitleSceneFactory(&CreateTitleScene), true);
const ClassUses kTitle(u"EventTitle");
// A new game, and the gallery.
const ClassUses kOpening(u"EventOpening");
const ClassUses kGallery(u"EventMemory");

} // namespace

void EventTitle::Init() {
    CurrentScene = this;
    CurrentScenarioMap = nullptr;
    CurrentScenarioScene = nullptr;
    GalleryReplay = false;
    // A change left unfinished by a return to the title would block every later one.
    SceneChangePending = false;
    CommonUse::SetDefaultKeyConfig();
    CommonUse::ReadKeyConfigFile(&EventKeyConfig::IsChoosable);
    CommonUse::LoadGameOption();

    const bool commonEmpty = CommonStore.ConvertedList().empty();
    const bool battleEmpty = BattleStore.ConvertedList().empty();
    const bool charactersEmpty = SpriteCharacterRegistry::Entries().empty();
    const bool effectsEmpty = SETable.Empty();
    const bool itemsEmpty = ItemDefinitionList.empty();
    const bool enemiesEmpty = EnemyInfoList.empty();
    const int32_t stepCount = kStepsOnEveryEntry + commonEmpty + battleEmpty + charactersEmpty +
                              effectsEmpty + itemsEmpty + enemiesEmpty;
    RefObj<SendValue> loading(new CommonUse::ShowNowLoadingInfo(0, stepCount, true));
    CommonUse::PresentLoadingProgress(loading, false);

    if (commonEmpty) {
        FillStore(CommonStore, u"data\\common.dat");
        EasyModeSetting::Load();
        CommonUse::PresentLoadingProgress(loading);
    }
    if (battleEmpty) {
        FillStore(BattleStore, u"data\\battle.dat");
        CommonUse::PresentLoadingProgress(loading);
    }
    // Enemies keep pointers into the enemy table, so it is filled once and never again.
    if (enemiesEmpty) {
        LoadEnemyInfo();
        CommonUse::PresentLoadingProgress(loading);
    }
    InstanceGenerator::Initialize();
    CommonUse::PresentLoadingProgress(loading);
    CommonUse::SetCurrentMap(RefObj<MapBase>(new MapTitle));
    CommonUse::PresentLoadingProgress(loading);
    if (charactersEmpty) {
        LoadSpriteCharacterDefinitions();
    }
    CommonUse::SetSpriteCharacterTable(
        RefObj<SpriteCharacterTableToken>(new SpriteCharacterTableToken));
    CommonUse::PresentLoadingProgress(loading);
    // The title's area is (0, 0, 10, 10), not the (0, 0, 1, 1) of the other scenes.
    CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 10, 10)));
    CommonUse::PresentLoadingProgress(loading);
    // On the map, so that it drops the texts of windows that have left it.
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    CurrentMap.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
    CommonUse::SetMessageDrawer(drawer);
    CommonUse::PresentLoadingProgress(loading);
    RefObj<Sound> music;
    SelectEventBGM(music, this);
    CommonUse::SetEventBGM(music);
    CommonUse::PresentLoadingProgress(loading);
    if (effectsEmpty) {
        LoadSETable();
        CommonUse::PresentLoadingProgress(loading);
    }
    // Effects are looked up by name without a player.
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>());
    CommonUse::PresentLoadingProgress(loading);
    CommonUse::ResetSceneChangeState();
    CommonUse::PresentLoadingProgress(loading);
    LoadGalleryFlag();
    CommonUse::PresentLoadingProgress(loading);
    // Owned items point into the list, so it is filled once and never again.
    if (itemsEmpty) {
        LoadItemDefinitions();
        CommonUse::PresentLoadingProgress(loading);
    }
}

void EventTitle::Start() {
    MapBase* map = GetRootMap();
    if (!map) {
        LogError(u"EventTitle::Start  no map for the menu");
        return;
    }
    // The map's 400 x 300 pixels fill the screen at twice their size.
    map->SetCameraX(200.0);
    map->SetCameraY(150.0);
    map->SetCameraZ(-0.5);
    cursor_ = new Cursor;
    map->AddSprite(RefObj<Sprite>(cursor_));
    // The music starts when the fade has uncovered the title; a title without music leaves the
    // current music playing.
    map->AddSprite(
        RefObj<Sprite>(new FadeInOut(FadeInOut::kIn, &StartTitleMusic, nullptr, kFadeStep, {})));
    auto* enclose = new Enclose;
    enclose->SetZ(0.0001);
    map->AddSprite(RefObj<Sprite>(enclose));
}

void EventTitle::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    value.Release();
}

void EventTitle::StartNewGame(Cursor* /*cursor*/) {
    // A new game: no party, and the opening's script waits for the heroine.
    CommonUse::SceneChangeParameters start;
    start.nextEvent = u"EventOpening";
    start.scriptKey = u"オープニング_イベント実行表";
    start.scriptLabel = u"*オープニング";
    CommonUse::ChangeScene(nullptr, 0, start);
}

void EventTitle::OpenLoadWindow(Cursor* cursor) {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        LogError(u"EventTitle::OpenLoadWindow  no map for the load window");
        cursor->SetInputEnabled(true);
        return;
    }
    auto* window = new SaveLoadWindow(SaveLoadWindow::kLoad, false);
    map->AddSprite(RefObj<Sprite>(window));
    cursor->SetInputEnabled(false);
    cursor->SetWatchedWindowId(window->GetId());
}

namespace {

void CreateGalleryScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                        SendValue* /*argument*/) {
    scene = RefObj<EventExecuter>(new EventMemory);
}

void QueueGalleryAfterFade(void* /*context*/, RefObj<SendValue> /*value*/) {
    QueueSceneSwitch(&CreateGalleryScene, nullptr);
}

} // namespace

// "回想": the gallery after a fade-out.
void EventTitle::GoToGallery(Cursor* cursor) {
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(RefObj<Sprite>(
            new FadeInOut(FadeInOut::kOut, &QueueGalleryAfterFade, cursor, kFadeStep, {})));
    }
}

// "オプション": the options after a fade-out.
void EventTitle::GoToOption(Cursor* cursor) {
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(RefObj<Sprite>(
            new FadeInOut(FadeInOut::kOut, &QueueOptionAfterFade, cursor, kFadeStep, {})));
    }
}

void EventTitle::Exit(Cursor* /*cursor*/) {
    QuitGame();
}

MapBase* EventTitle::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventTitle::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventTitle::GetSoundController() {
    return &GlobalSoundController;
}

void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                      SendValue* /*argument*/) {
    scene = RefObj<EventExecuter>(new EventTitle);
}
