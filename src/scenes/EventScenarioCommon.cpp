/*
 * Sets up and runs a scenario scene. Init clears the previous party and scene state and reads the
 * class's row. It then builds the flag definitions, the map, its chip-shape bitmap, and the
 * sprite, hit, pool, music, sound-effect and message services in turn, presenting loading progress
 * between them. Start fades in and starts the music when the fade completes. File-scope
 * initializers install hooks through which other code reaches the running scenario scene.
 * GameoverEffect grows its picture in and calls back once it is full.
 */
#include "scenes/EventScenarioCommon.h"

#include "base/StringUtility.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "enemies/EnemyInfo.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/CommonUse.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"
#include "items/ItemDefinition.h"
#include "ui/FloorShowingWindow.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "world/EffectSavepoint.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>

namespace {

constexpr int32_t kFadeInStep = 10;
constexpr char16_t kTrimmed[] = u" \t\v\r\n";

std::u16string EventClassNameOf(const EventScenarioCommon& scene) {
    return scene.GetEventClassName();
}

EventExecuter* MakePlainScene(const std::u16string& eventClassName) {
    return new EventScenarioCommon(eventClassName);
}

// Lets shared code ask a scene for its class name without knowing its class; a scene that is not a
// scenario scene answers false and leaves name untouched.
bool ReadEventClassName(EventExecuter& scene, std::u16string& name) {
    const auto* scenario = dynamic_cast<const EventScenarioCommon*>(&scene);
    if (!scenario) {
        return false;
    }
    name = scenario->GetEventClassName();
    return true;
}

// The scene music and the scene change read the scenario scene through these.
const bool hooksSet =
    (ScenarioEventClassName = &EventClassNameOf,
     CommonUse::SetScenarioSceneHooks(&MakePlainScene, &ReadEventClassName), true);

void StartSceneMusic(void* /*context*/, RefObj<SendValue> /*value*/) {
    GlobalSoundController.SetBGM(CommonUse::GetEventBGM(), true);
}

// Floor 0 stands for no running scenario scene.
int32_t RunningSceneFloor() {
    return CurrentScenarioScene ? CurrentScenarioScene->GetFloorNumber() : 0;
}

// The enemies read the floor for their loot and rows.
const bool floorHookSet = (ScenarioFloorNumber = &RunningSceneFloor, true);

// Only a save area of the scene's own map lets the diary save: one she stood in before the scene
// changed would otherwise keep offering Save where the slot's party cannot be loaded again.
void OfferDiaryLoadOnly() {
    if (ItemDefinition* diary = FindItemDefinition(u"ItemDiary")) {
        SetItemCommandMask(*diary, EffectSavepoint::ValidSaveArea::kLoad);
    }
}

} // namespace

EventScenarioCommon::EventScenarioCommon(std::u16string eventClassName)
    : eventClassName_(std::move(eventClassName)) {}

// Like the current scene, a scenario scene that is gone is no longer reachable as the current one.
EventScenarioCommon::~EventScenarioCommon() {
    // The pointer is cleared only while it still names this scene, so destroying an older scene
    // after a newer one took over leaves the newer one reachable.
    if (CurrentScenarioScene == this) {
        CurrentScenarioScene = nullptr;
    }
}

void EventScenarioCommon::LoadEventClassDefinition() {
    std::vector<ParamMap> rows;
    // Only the first row whose event_class_name matches is used; with none the function returns
    // and every field, the party list included, keeps its value.
    if (!SelectTableRows(u"イベントクラス定義", u"#define",
                         {{u"event_class_name", eventClassName_}}, rows, true)) {
        return;
    }
    ParamMap& row = rows.front();
    description_ = GetParamOrDefault(row, u"description", u"").GetString();
    floorNumber_ = GetParamOrDefault(row, u"floor_number", u"0").GetInt();
    showFloor_ = GetParamOrDefault(row, u"show_floor", u"0").GetInt() == 1;
    mapName_ = GetParamOrDefault(row, u"map_name", u"").GetString();
    bossMode_ = GetParamOrDefault(row, u"boss_mode", u"0").GetInt() == 1;
    // The column is a switch that turns the window off, so the stored flag is its inverse: 0 or a
    // missing column gives true.
    statusWindow_ = GetParamOrDefault(row, u"status_window_off", u"0").GetInt() == 0;
    partyMemberNames_.clear();
    const std::u16string members =
        GetParamOrDefault(row, u"generate_party_member", u"").GetString();
    if (!members.empty()) {
        // Example: "A / B" gives "A" and "B", with spaces, tabs and line ends trimmed from each
        // piece.
        for (const std::u16string& piece : SplitString(members, u"/")) {
            partyMemberNames_.push_back(TrimChars(piece, kTrimmed));
        }
    }
}

void EventScenarioCommon::Init() {
    RefObj<SendValue> loading(
        new CommonUse::ShowNowLoadingInfo(0, kLoadingSteps + 1, SceneChangeState.showLoadingText));
    // step is called after each stage below, 14 times in all, matching kLoadingSteps.
    const auto step = [&loading] { CommonUse::PresentLoadingProgress(loading); };

    CommonUse::ForgetNumberCharacter();
    PartyList.clear();
    step();
    CurrentScene = this;
    CurrentScenarioScene = this;
    PlayerHeroine = nullptr;
    SceneChangePending = false;
    OfferDiaryLoadOnly();
    step();
    // Must come before CreateMap, which reads mapName_, and before ApplyEnemyLevel, which takes
    // floorNumber_.
    LoadEventClassDefinition();
    step();
    RefObj<GameFlagDef> flags(new GameFlagDef);
    flags.Get()->Load();
    CommonUse::SetGameFlagDef(flags);
    step();
    RefObj<MapBase> map = CreateMap();
    CommonUse::SetCurrentMap(map);
    MapBase* root = map.Get();
    if (root) {
        root->SetCameraX(0.0);
        root->SetCameraY(0.0);
        root->SetCameraZ(-0.5);
    }
    // Null when the created map is not a MapScenarioCommon, as it also is with no map.
    CurrentScenarioMap = dynamic_cast<MapScenarioCommon*>(root);
    step();
    if (root) {
        // Built from the new root map, so it follows map creation.
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(root));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
    }
    step();
    CommonUse::SetSpriteCharacterTable(
        RefObj<SpriteCharacterTableToken>(new SpriteCharacterTableToken));
    step();
    CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 1, 1)));
    step();
    RefObj<MemPoolFactory> pools(new MemPoolFactory);
    pools.Get()->ConfigurePools();
    CommonUse::SetMemPoolFactory(pools);
    step();
    RefObj<Sound> music;
    SelectEventBGM(music, this);
    CommonUse::SetEventBGM(music);
    step();
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>(new SEPlayerToken));
    step();
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    if (root) {
        // The drawer is both a sprite of the root map and the scene's registered drawer; without a
        // map it is only registered.
        root->AddSprite(drawer.CopyAsBase<Sprite>());
    }
    CommonUse::SetMessageDrawer(drawer);
    step();
    ApplyEnemyLevel(floorNumber_);
    step();
    // The scene's shared message window: small, closing by itself, kept for reuse.
    RefObj<MessageWindow> window(new MessageWindow(false, true, false, u"", 10.0, 10.0, -0.1));
    CommonUse::SetMessageWindow(window);
    if (root) {
        root->AddSprite(window.CopyAsBase<Sprite>());
    }
    // The window is closed at once after being placed, so the scene starts with it hidden.
    window.Get()->CloseImmediately();
    step();
}

void EventScenarioCommon::Start() {
    // A floor of 0 or below, which a scene with no floor has, leaves the deepest floor as it was.
    if (floorNumber_ > 0) {
        DeepestFloorReached = std::max(DeepestFloorReached, floorNumber_);
    }
    MapBase* map = GetRootMap();
    if (!map) {
        return;
    }
    // The music waits for the fade-in to finish, because StartSceneMusic is the fade's completion
    // callback.
    map->AddSprite(
        RefObj<Sprite>(new FadeInOut(FadeInOut::kIn, &StartSceneMusic, nullptr, kFadeInStep, {})));
    if (showFloor_) {
        map->AddSprite(RefObj<Sprite>(new FloorShowingWindow(description_)));
    }
}

void EventScenarioCommon::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    value.Release();
}

MapBase* EventScenarioCommon::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventScenarioCommon::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventScenarioCommon::GetSoundController() {
    return &GlobalSoundController;
}

RefObj<MapBase> EventScenarioCommon::CreateMap() {
    return RefObj<MapScenarioCommon>(new MapScenarioCommon(mapName_)).CopyAsBase<MapBase>();
}

bool EventScenarioCommon::IsPartyMemberAllowed(const std::type_info& type) {
    // With no running scenario scene or an empty list every class is allowed; otherwise the type's
    // registered class name must be on the list.
    if (!CurrentScenarioScene || CurrentScenarioScene->partyMemberNames_.empty()) {
        return true;
    }
    const std::u16string name = InstanceGenerator::GetClassName(type);
    const auto& names = CurrentScenarioScene->partyMemberNames_;
    return std::find(names.begin(), names.end(), name) != names.end();
}

EventScenarioCommon::GameoverEffect::GameoverEffect(Callback callback, void* context)
    : callback_(callback), context_(context) {
    SetCharacter(FindSpriteCharacter(u"info"));
    ShowPicture();
    // Starts invisible at zero scale, centred on the camera, so Update can grow it in.
    SetScale(0.0);
    SetAlpha(0);
    if (const MapBase* map = CurrentMap.Get()) {
        SetX(map->GetCamera().x);
        SetY(map->GetCamera().y);
    }
}

void EventScenarioCommon::GameoverEffect::ShowPicture() {
    // Without "info" there is nothing to show, but the count and the callback still run.
    if (GetCharacter()) {
        SetImage(u"GameOver", 0);
    }
}

void EventScenarioCommon::GameoverEffect::Update() {
    ShowPicture();
    if (elapsed_ >= duration_) {
        return;
    }
    ++elapsed_;
    // Example: at elapsed_ 30 of 60 the scale is 0.5 and the alpha is 30 * 255 / 60 = 127; at 60
    // they are 1.0 and 255.
    SetScale(static_cast<double>(elapsed_) / duration_);
    SetAlpha(static_cast<uint8_t>(elapsed_ * 255 / duration_));
    // Reached once, since later frames return above, so the sound and the callback fire a single
    // time.
    if (elapsed_ == duration_) {
        PlaySoundOnce(SETable.Get(u"gameover"));
        if (callback_) {
            callback_(context_);
        }
    }
}

std::u16string ScenarioSceneEventClassName(const EventScenarioCommon& scene) {
    return scene.GetEventClassName();
}

std::u16string ScenarioSceneDescription(const EventScenarioCommon& scene) {
    return scene.GetDescription();
}
