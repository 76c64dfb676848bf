// The player's ties to the map she stands on: the attention balloons of her event table, the
// exits of "マップ遷移情報" and the head-up display.
#include "characters/Heroine.h"

#include "base/StringUtility.h"
#include "data/GameFlagDef.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MapData.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"
#include "ui/CoinWindow.h"
#include "ui/EquipShowingWindow.h"
#include "ui/InfoAttentionBalloon.h"
#include "ui/InfoStatusBalloon.h"
#include "ui/StatusMeter.h"
#include "world/MapScenarioCommon.h"

#include <list>
#include <map>

namespace {

// The layer whose cell under her position CheckMapTransition compares with each exit's chip.
constexpr int32_t kPlacementLayer = 4;
// Pushed onto the scenario map just before an exit's scene change is asked.
constexpr int32_t kInfoMapMode = 16;
// The characters TrimChars strips from an exit's next event name and start position name.
constexpr char16_t kTrimmed[] = u" \t\v\r\n";

// Where each status meter stands on the screen.
struct MeterPlace {
    int32_t kind;
    double x, y;
};
// The level meter is placed too, but CreateHud keeps it out of the list the status balloon
// watches.
constexpr MeterPlace kMeterPlaces[] = {
    {StatusMeter::Level, 280, 530},   {StatusMeter::HitPoints, 10, 530},
    {StatusMeter::Water, 8, 550},     {StatusMeter::Food, 8, 570},
    {StatusMeter::Bladder, 132, 550}, {StatusMeter::Bowel, 132, 570},
};

// An absent column reads as an empty string rather than failing.
std::u16string Column(ParamMap& row, const char16_t* name) {
    return GetParamOrDefault(row, name, u"").GetString();
}

// Looks the name up in SpecificGameFlagDef, with 0 when it is missing, and tests the game flag
// that value maps to.
bool FlagOn(const char16_t* name) {
    return IsFlagOn(GameFlags, FlagInfo::getFlagID(SpecificGameFlagDef.GetValue(name, 0)));
}

// The keys of an exit's value and where each goes.
using Exit = Heroine::MapTransitionInfo;
void SetNextEvent(Exit& exit, const std::u16string& v) {
    exit.nextEventName = TrimChars(v, kTrimmed);
}
void SetStartPosition(Exit& exit, const std::u16string& v) {
    exit.startPositionName = TrimChars(v, kTrimmed);
}
void SetStartDirection(Exit& exit, const std::u16string& v) {
    // Only the exact text "0" gives direction 0; anything else, empty or " 0" included, gives 1,
    // since this value is not trimmed.
    exit.startDirection = v == u"0" ? 0 : 1;
}
// Unlike the two names above, the script key and label keep their text untrimmed.
void SetScriptKey(Exit& exit, const std::u16string& v) {
    exit.scriptKey = v;
}
void SetScriptLabel(Exit& exit, const std::u16string& v) {
    exit.scriptLabel = v;
}
struct ExitKey {
    const char16_t* key;
    void (*set)(Exit& exit, const std::u16string& value);
};
// A key missing from this table is ignored; when a value names the same key twice, the later entry
// overwrites the earlier.
constexpr ExitKey kExitKeys[] = {
    {u"next_event_name", &SetNextEvent},
    {u"start_pos_def", &SetStartPosition},
    {u"start_sprite_direction", &SetStartDirection},
    {u"start_cmd_key_name", &SetScriptKey},
    {u"start_cmd_label_name", &SetScriptLabel},
};

// The exits of the scene's rows, each column after "event_class_name" one exit, in order.
std::vector<Exit> ReadExits(const std::u16string& eventClassName, const MapData& data) {
    std::vector<Exit> exits;
    std::vector<ParamMap> rows;
    SelectTableRows(u"マップ遷移情報", u"#define", {{u"event_class_name", eventClassName}}, rows,
                    false);
    for (const ParamMap& row : rows) {
        for (const auto& [column, value] : row) {
            if (column == u"event_class_name") {
                continue;
            }
            Exit exit;
            // The column name is a chip name; its column and row are what CheckMapTransition
            // compares with the cell under her.
            const ChipPosition chip = data.GetNamedChip(column);
            exit.chipColumn = chip.first;
            exit.chipRow = chip.second;
            exit.chipName = column;
            // The value splits on "/" into entries and each entry on " eq " into key and value, so
            // "next_event_name eq EventA/start_sprite_direction eq 0" sets two fields.
            for (const auto& pair : CommonUse::SplitTwoLevels(value.GetString(), u"/", u" eq ")) {
                // An entry with no value is skipped, and parts after the second are ignored.
                if (pair.size() < 2) {
                    continue;
                }
                for (const ExitKey& key : kExitKeys) {
                    if (pair[0] == key.key) {
                        key.set(exit, pair[1]);
                    }
                }
            }
            exits.push_back(std::move(exit));
        }
    }
    return exits;
}

} // namespace

// Places one attention balloon on each map cell carrying a row's chip name, for every row of her
// event table matching the running event class; only the player on a live map gets them.
void Heroine::ReadMapEvents() {
    MapBase* map = CurrentMap.Get();
    if (!isPlayer_ || !map) {
        return;
    }
    std::vector<ParamMap> rows;
    // A failed table lookup leaves the map without balloons.
    if (!SelectTableRows(eventListName_, u"#define",
                         {{u"event_class_name", RunningEventClassName()}}, rows, false)) {
        return;
    }
    // Gathered once, so each row's chip name costs one map lookup.
    std::map<std::u16string, std::list<ChipPosition>> positions;
    map->GetMapData().CollectNamedChipPositions(positions);
    for (ParamMap& row : rows) {
        const std::u16string flagCase = Column(row, u"flag_case");
        const std::u16string flagSet = Column(row, u"flag_set");
        std::vector<InfoAttentionBalloon::FlagPair> pairs;
        // A row with a malformed flag text gets no balloon (the parse logs it).
        if (!InfoAttentionBalloon::ParseFlagCondition(flagCase, pairs) ||
            !InfoAttentionBalloon::ParseFlagCondition(flagSet, pairs)) {
            continue;
        }
        const auto cells = positions.find(Column(row, u"chip_name_def"));
        if (cells == positions.end()) {
            continue;
        }
        // Any other check_timing text, empty included, gives a balloon that is not
        // first-time-only.
        const bool firstTimeOnly = Column(row, u"check_timing") == u"first_time_only";
        for (const auto& [x, y] : cells->second) {
            RefObj<InfoAttentionBalloon> balloon(new InfoAttentionBalloon(
                firstTimeOnly, flagCase, flagSet, Column(row, u"next_key_name"),
                Column(row, u"next_label_name")));
            // The balloon sits 8 pixels right of the cell's recorded position.
            balloon.Get()->SetX(x + 8);
            balloon.Get()->SetY(y);
            map->AddSprite(balloon.CopyAsBase<Sprite>());
        }
    }
}

// Adds the six meters, the status balloon, the coin window and the equipment window, but nothing
// when she is not the player, there is no map, the status window is off, or the Opening or Ending
// flag is on.
void Heroine::CreateHud() {
    MapBase* map = CurrentMap.Get();
    if (!isPlayer_ || !map || !ScenarioStatusWindowOn() || FlagOn(u"Opening") ||
        FlagOn(u"Ending")) {
        return;
    }
    std::vector<StatusMeter*> watched;
    for (const MeterPlace& place : kMeterPlaces) {
        RefObj<StatusMeter> meter(new StatusMeter(place.kind, this));
        meter.Get()->SetX(place.x);
        meter.Get()->SetY(place.y);
        map->AddSprite(meter.CopyAsBase<Sprite>());
        // The balloon watches the hit-point and four need meters, not the level.
        if (place.kind != StatusMeter::Level) {
            watched.push_back(meter.Get());
        }
    }
    RefObj<InfoStatusBalloon> balloon(new InfoStatusBalloon(this, std::move(watched)));
    // statusBalloon_ keeps a plain pointer while the map is given a counted handle.
    statusBalloon_ = balloon.Get();
    map->AddSprite(balloon.CopyAsBase<Sprite>());
    map->AddSprite(RefObj<Sprite>(new CoinWindow(280.0, 562.0, this)));
    map->AddSprite(RefObj<Sprite>(new EquipShowingWindow));
}

// Reads the scene's exits on first use and keeps them; each call then compares the chip under her
// on the placement layer with every exit and starts the first matching scene change.
void Heroine::CheckMapTransition() {
    MapBase* map = CurrentMap.Get();
    if (!isPlayer_ || !map) {
        return;
    }
    const MapData& data = map->GetMapData();
    // An empty cache is read again on each call, so a scene without exits repeats the table lookup
    // every time.
    if (mapTransitions_.empty()) {
        mapTransitions_ = ReadExits(eventClassName_, data);
    }
    const int32_t size = data.GetChipSize();
    const double x = GetX(), y = GetY();
    // Truncation would fold the cells left of and above the map onto its first column and row.
    if (size <= 0 || !(x >= 0.0) || !(y >= 0.0) || x >= static_cast<double>(data.width) * size ||
        y >= static_cast<double>(data.height) * size) {
        return;
    }
    // With chip size 32, x 95 and y 40 select the cell in column 2, row 1.
    const BitmapChipIndex* cell = data.GetCell(kPlacementLayer, static_cast<int32_t>(x) / size,
                                               static_cast<int32_t>(y) / size);
    if (!cell) {
        return;
    }
    // Exits are tried in table order, and the return after ChangeScene makes only the first match
    // count.
    for (const MapTransitionInfo& exit : mapTransitions_) {
        // An exit whose chip the map lacks matches nothing, not even an empty cell.
        if (exit.chipColumn == -1 && exit.chipRow == -1) {
            continue;
        }
        if (exit.chipColumn != cell->column || exit.chipRow != cell->row) {
            continue;
        }
        if (scenarioMap_) {
            scenarioMap_->PushMode(kInfoMapMode);
        }
        CommonUse::SceneChangeParameters to;
        to.keepPositions = false;
        to.showLoadingText = true;
        to.nextEvent = exit.nextEventName;
        to.startPositionName = exit.startPositionName;
        to.scriptKey = exit.scriptKey;
        to.scriptLabel = exit.scriptLabel;
        // The exit's direction goes to ChangeScene as its own argument; the rest rides in the
        // parameters.
        CommonUse::ChangeScene(&PartyList, exit.startDirection, to);
        return;
    }
}

// ---- what the lower folders reach through HeroineServices.h ----

void StartPlayerEvent(const std::u16string& key, const std::u16string& label) {
    // Always starts the player's event, whoever calls, and does nothing when there is no player.
    Heroine* player = PlayerHeroine;
    if (!player) {
        return;
    }
    // Copies: the texts may belong to the balloon that asks.
    const std::u16string scriptKey = key, scriptLabel = label;
    player->OnStand(true);
    player->StartEvent(scriptKey, scriptLabel);
}
