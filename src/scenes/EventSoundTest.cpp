/*
 * Runs a sound test scene registered as "EventSoundTest". Init makes a blank map with flag
 * definitions and a message drawer behind a loading text. Start lists every "#define" row of the
 * music and sound-effect tables as clickable text in two columns, plus two arrows. Each entry
 * keeps its loaded Sound and the id of its text. A click finds the entry by that id, then plays or
 * stops it, and the arrows scroll the list by moving every entry's text.
 */
#include "scenes/EventSoundTest.h"

#include "base/Log.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "scenes/MenuSceneInit.h"
#include "world/MapScenarioCommon.h"

namespace {

constexpr int32_t kLoadingSteps = 4;
constexpr double kRowHeight = 24.0;
constexpr double kTop = 10.0;
constexpr int32_t kScrollStep = 100;

// Describes one column: the table and its name field, the column's x offset, the Entry kind it
// yields and the volume used when a row gives none.
struct Column {
    const char16_t* table;
    const char16_t* nameColumn;
    double x;
    int32_t kind;
    const char16_t* defaultVolume;
};

constexpr Column kColumns[] = {
    {u"BGM情報", u"bgm_name", 0.0, EventSoundTest::kMusic, u"128"},
    {u"SE情報", u"se_name", 200.0, EventSoundTest::kSoundEffect, u"200"},
};

void RegisterSoundTest() {
    InstanceGenerator::Register<EventSoundTest>(u"EventSoundTest");
}

const InstanceGenerator::Registrar registrar(&RegisterSoundTest);

// Linear search by text id; null when no entry owns the clicked text.
EventSoundTest::Entry* FindEntry(std::list<EventSoundTest::Entry>& entries, RefObjId id) {
    for (EventSoundTest::Entry& entry : entries) {
        if (entry.textId == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

void EventSoundTest::Init() {
    // Four stages, each followed by one step call.
    RefObj<SendValue> loading(new CommonUse::ShowNowLoadingInfo(0, kLoadingSteps, true));
    const auto step = [&loading] { CommonUse::PresentLoadingProgress(loading); };

    EnterSceneWithoutScenario(this);
    step();
    RefObj<GameFlagDef> flags(new GameFlagDef);
    flags.Get()->Load();
    CommonUse::SetGameFlagDef(flags);
    step();
    // The map's file path comes from the map definition named "blank".
    RefObj<MapBase> map(new MapBase(MapScenarioCommon::ReadMapDefinition(u"blank").filePath));
    CommonUse::SetCurrentMap(map);
    map.Get()->SetCameraX(0.0);
    map.Get()->SetCameraY(0.0);
    map.Get()->SetCameraZ(-0.5);
    step();
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
    CommonUse::SetMessageDrawer(drawer);
    step();
}

void EventSoundTest::Start() {
    for (const Column& column : kColumns) {
        AddColumn(column.table, column.nameColumn, column.x, column.kind, column.defaultVolume);
    }
    MessageDrawer* drawer = GetMessageDrawer();
    if (!drawer) {
        return;
    }
    MapBase* map = CurrentMap.Get();
    // Each arrow's text, height, scroll direction and the member that receives its text id.
    const struct {
        const char16_t* text;
        double y;
        int32_t direction;
        RefObjId* id;
    } arrows[] = {{u"↑", 10.0, -1, &upId_}, {u"↓", 60.0, 1, &downId_}};
    for (const auto& arrow : arrows) {
        drawer->AddText(*arrow.id, arrow.text, nullptr, 16, map, 20, 255, 255, 255, 6, 600.0,
                        arrow.y, 0.0);
        if (MessageDrawer::TextRecord* record = drawer->FindText(*arrow.id);
            record && record->buttonSprite) {
            record->buttonSprite->SetButtonStyle(1.0, false);
        }
        drawer->SetClickHandler(*arrow.id, &OnArrowClicked,
                                RefObj<SendValue>(new ClickParameter(arrow.direction, this)));
    }
}

void EventSoundTest::AddColumn(const std::u16string& table, const std::u16string& nameColumn,
                               double x, int32_t kind, const std::u16string& defaultVolume) {
    MessageDrawer* drawer = GetMessageDrawer();
    MapBase* map = CurrentMap.Get();
    const int count = CommonStore.GetStatementCount(table);
    // row counts only accepted rows, so skipped rows leave no gap: the third "#define" row lands
    // at y = 2 * 24 + 10 = 58.
    int32_t row = 0;
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap arguments;
        if (!CommonStore.GetCommand(table, i, command, arguments) || command != u"#define") {
            continue;
        }
        Entry entry;
        entry.row = row;
        entry.kind = kind;
        entry.name = GetParamOrDefault(arguments, nameColumn, u"").GetString();
        const std::u16string file = GetParamOrDefault(arguments, u"filename", u"").GetString();
        const auto volume =
            static_cast<uint8_t>(GetParamOrDefault(arguments, u"volume", defaultVolume).GetInt());
        RefObj<Sound> sound(new Sound);
        // On a failed load the entry is still listed with a null sound; clicking it then plays
        // nothing, though a right click on a music entry still stops the current music.
        try {
            sound.Get()->Load(file, volume);
            entry.sound = sound;
        } catch (const Sound::SoundClassException&) {
            // One missing sound should not take the whole list with it.
            LogError(u"EventSoundTest::Start  cannot load %s", file.c_str());
        }
        if (drawer) {
            drawer->AddText(entry.textId, entry.name, nullptr, 16, map, 16, 255, 255, 255, 6,
                            x + 10.0, row * kRowHeight + kTop, 0.0);
            if (MessageDrawer::TextRecord* record = drawer->FindText(entry.textId);
                record && record->buttonSprite) {
                record->buttonSprite->SetButtonStyle(1.0, true);
            }
            // Every entry gets the same kind of parameter, direction 0 and the scene; the entry
            // itself is found from the clicked text's id.
            drawer->SetClickHandler(entry.textId, &OnEntryClicked,
                                    RefObj<SendValue>(new ClickParameter(0, this)));
        }
        entries_.push_back(std::move(entry));
        ++row;
    }
}

void EventSoundTest::OnEntryClicked(MessageDrawer::TextRecord* clicked, bool rightButton,
                                    RefObj<SendValue> parameter) {
    auto* click = dynamic_cast<ClickParameter*>(parameter.Get());
    if (!click || !click->scene || !clicked) {
        return;
    }
    Entry* entry = FindEntry(click->scene->entries_, clicked->id);
    if (!entry) {
        return;
    }
    if (entry->kind == kMusic) {
        // Music entries go through the global controller: the right button stops whatever music
        // plays, and the left one makes this entry's sound the music.
        if (rightButton) {
            GlobalSoundController.StopBGM();
        } else if (entry->sound.Get()) {
            GlobalSoundController.SetBGM(entry->sound.Get(), true);
        }
        return;
    }
    Sound* sound = entry->sound.Get();
    if (!sound) {
        return;
    }
    if (rightButton) {
        // StopSoundMem reports failure with -1, which is logged and otherwise ignored.
        if (StopSoundMem(sound->GetHandle()) == -1) {
            LogError(u"SoundController::StopBGM StopSoundMem error");
        }
    } else {
        PlaySoundOnce(sound);
    }
}

void EventSoundTest::OnArrowClicked(MessageDrawer::TextRecord* /*clicked*/, bool rightButton,
                                    RefObj<SendValue> parameter) {
    auto* click = dynamic_cast<ClickParameter*>(parameter.Get());
    // The arrows refuse the right button; a right click never reaches here from the drawer.
    if (!click || !click->scene || rightButton) {
        return;
    }
    EventSoundTest& scene = *click->scene;
    // Down adds 100 and up subtracts 100, and a larger scroll_ moves entries up. Example: row 5
    // after one down click sits at 5 * 24 - 100 + 10 = 30.
    scene.scroll_ += kScrollStep * click->direction;
    MessageDrawer* drawer = GetMessageDrawer();
    if (!drawer) {
        return;
    }
    for (const Entry& entry : scene.entries_) {
        if (MessageDrawer::TextRecord* record = drawer->FindText(entry.textId)) {
            // Only y changes; each text keeps its x and z.
            drawer->SetPosition(entry.textId, record->x,
                                entry.row * kRowHeight - scene.scroll_ + kTop, record->z);
        }
    }
}

MapBase* EventSoundTest::GetRootMap() {
    return CurrentMap.Get();
}

SoundController* EventSoundTest::GetSoundController() {
    return &GlobalSoundController;
}
