/*
 * Runs the gallery scene. Init builds the gallery's own map, hit checker, message drawer, event
 * music and game flags behind a loading display. Start fades in and starts the music only when the
 * fade ends, and each frame Update just stores the input words. ReadMemoryEntry turns one table
 * row into an entry, and the map's first run places the cursor at its chip from the sprite
 * generator table.
 */
#include "scenes/EventMemory.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/SceneChange.h"
#include "scenes/MenuSceneInit.h"
#include "ui/MessageDrawer.h"
#include "world/MapScenarioCommon.h"

namespace {

// Matches the eight step() calls in Init, so the loading display reaches its last stage after the
// flags are loaded.
constexpr int32_t kLoadingSteps = 8;
constexpr int32_t kFadeStep = 10;

void RegisterMemory() {
    InstanceGenerator::Register<EventMemory>(u"EventMemory");
}

const InstanceGenerator::Registrar registrar(&RegisterMemory);

// Run when the fade-in completes, so the event music starts only after the fade.
void StartEventBGMAfterFade(void* /*context*/, RefObj<SendValue> /*value*/) {
    GlobalSoundController.SetBGM(CommonUse::GetEventBGM(), true);
}

} // namespace

bool ReadMemoryEntry(const ParamMap& row, MemoryEntry& entry, std::u16string& className,
                     std::u16string& chipName) {
    static const char16_t* const kRequired[] = {u"start_sprite_direction", u"gallery_flag_name",
                                                u"generate_party_member", u"description",
                                                u"chip_def_name"};
    // All required columns are checked before returning, so every missing one is logged, not only
    // the first.
    bool complete = true;
    for (const char16_t* column : kRequired) {
        if (!FindParam(row, column)) {
            LogError(u"EventMemory::Cursor  回想情報: a row without %s is skipped (%s)", column,
                     FindParam(row, u"name") ? FindParam(row, u"name")->GetString().c_str() : u"");
            complete = false;
        }
    }
    if (!complete) {
        return false;
    }
    // Optional columns that are absent read as empty text, and a missing "index" reads as 0.
    const auto text = [&row](const char16_t* column) {
        const ThreeTypesHolder* value = FindParam(row, column);
        return value ? value->GetString() : std::u16string();
    };
    entry.name = text(u"name");
    const ThreeTypesHolder* index = FindParam(row, u"index");
    entry.index = index ? index->GetInt() : 0;
    entry.eventName = text(u"event_name");
    entry.taskKey = text(u"task_key_name");
    entry.taskLabel = text(u"task_label_name");
    entry.startPosition = text(u"start_pos_def_name");
    // This column is present because it was checked above; any non-zero value gives true.
    entry.startDirection = FindParam(row, u"start_sprite_direction")->GetInt() != 0;
    entry.galleryFlagName = text(u"gallery_flag_name");
    // Example: "a/b" gives the two members "a" and "b".
    entry.partyMembers = SplitString(text(u"generate_party_member"), u"/");
    entry.description = text(u"description");
    entry.flagSet = text(u"flag_set");
    className = text(u"class_name");
    chipName = text(u"chip_def_name");
    return true;
}

void EventMemory::Init() {
    RefObj<SendValue> loading(new CommonUse::ShowNowLoadingInfo(0, kLoadingSteps, true));
    // Each call presents the loading progress once, between the stages of the setup below.
    const auto step = [&loading] { CommonUse::PresentLoadingProgress(loading); };

    EnterSceneWithoutScenario(this);
    step();
    RefObj<MapBase> map(new MapMemory);
    CommonUse::SetCurrentMap(map);
    map.Get()->SetCameraX(0.0);
    map.Get()->SetCameraY(0.0);
    map.Get()->SetCameraZ(-0.5);
    step();
    CommonUse::SetSpriteCharacterTable(RefObj<SpriteCharacterTableToken>());
    step();
    CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 1, 1)));
    step();
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    // The same drawer is added to the map and also registered as the scene's message drawer.
    map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
    CommonUse::SetMessageDrawer(drawer);
    step();
    RefObj<Sound> music;
    // The music is chosen and stored here but played only from the fade-in's callback.
    SelectEventBGM(music, this);
    CommonUse::SetEventBGM(music);
    step();
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>());
    step();
    RefObj<GameFlagDef> flags(new GameFlagDef);
    flags.Get()->Load();
    CommonUse::SetGameFlagDef(flags);
    step();
}

void EventMemory::Start() {
    if (MapBase* map = GetRootMap()) {
        map->AddSprite(RefObj<Sprite>(
            new FadeInOut(FadeInOut::kIn, &StartEventBGMAfterFade, nullptr, kFadeStep, {})));
    }
}

void EventMemory::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    // Input words are stored every frame; the sent value is released unused.
    value.Release();
}

MapBase* EventMemory::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventMemory::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventMemory::GetSoundController() {
    return &GlobalSoundController;
}

EventMemory::MapMemory::MapMemory()
    : MapBase(MapScenarioCommon::ReadMapDefinition(u"memory").filePath, 1) {}

void EventMemory::MapMemory::Draw(MapSprShow& drawer) {
    const MapPoint camera = GetCamera();
    drawer.ShowMap(0, 2, 0.0, 0.0, 0.0);
    // Fixed to the screen: the camera's offset cancels its own scrolling.
    drawer.ShowMap(2, 2, camera.x - 200.0, camera.y - 150.0, 0.0);
    drawer.ShowSpritesBySide(-1);
}

void EventMemory::MapMemory::OnFirstRun() {
    std::vector<ParamMap> rows;
    // Only the generator rows whose event class is "EventMemory" are read.
    SelectTableRows(u"各マップのスプライトジェネレータ登録情報", u"#define",
                    {{u"event_class_name", u"EventMemory"}}, rows, false);
    std::map<std::u16string, std::list<ChipPosition>> chips;
    GetMapData().CollectNamedChipPositions(chips);
    // For each named chip group on the map, the first row naming that chip decides what is
    // created. The break leaves any later row with the same chip unused, and a chip with no row
    // creates nothing.
    for (const auto& [name, positions] : chips) {
        for (ParamMap& row : rows) {
            const ThreeTypesHolder* chip = FindParam(row, u"chip_name_def");
            if (!chip || chip->GetString() != name) {
                continue;
            }
            const ThreeTypesHolder* className = FindParam(row, u"sprite_class_name");
            const std::u16string created = className ? className->GetString() : u"";
            // A cursor goes only on the first position of its chip, even if the map has several.
            // Other sprite classes create nothing here.
            if (created == u"Cursor" && !positions.empty()) {
                auto* cursor = new Cursor;
                cursor->SetX(positions.front().first);
                cursor->SetY(positions.front().second);
                AddSprite(RefObj<Sprite>(cursor));
            } else if (created == u"Heroine") {
                // Read as the scenario maps read it; the gallery has no heroine to place.
                GetParamOrDefault(row, u"special_param", u"");
            }
            break;
        }
    }
}
