/*
 * Reads a scenario map's definition row and sets up its camera limits and mode stack. On the first
 * Run it places sprite generators on the cells of chip layer 4. Each placement cell goes through
 * CreateChipSprites, which picks the first matching generator row of the running event. For a
 * generator row, MakeGenerator builds a SpriteGenerator whose creator is CreateGeneratedSprite; at
 * the entry chip the party's generators are used instead. Every Run also switches the chip
 * animation by the current mode and shakes the view while the breaking flag is on. UpdateSprites
 * steps only the sprites whose group shares a bit with the current mode; PushMode and PopMode, and
 * the free PushMapMode and PopMapMode, change that mode.
 */
#include "world/MapScenarioCommon.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideNumber.h"
#include "data/EasyModeSetting.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "framework/PartyPlacement.h"
#include "framework/SceneChange.h"
#include "framework/SpriteGenerator.h"
#include "framework/SpriteGeneratorInfo.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// SpecificGameFlagDefClass value of "DungeonBreaking".
constexpr int32_t kDungeonBreaking = 2;
// Under this mask only windows take input; the chip animation stands still with the world.
constexpr int32_t kWindowMode = 16;
// These keep the view at most 16 pixels beyond the movable area.
constexpr int32_t kCameraMarginX = MapScenarioCommon::kViewWidth / 2 - 16;
// With the 400 x 300 view these margins come to 184 and 134.
constexpr int32_t kCameraMarginY = MapScenarioCommon::kViewHeight / 2 - 16;
constexpr WorldRect kDefaultMovableArea{16, 16, 99999, 99999};
// The placement layer: never drawn, its cells show the named chips that generators stand on.
constexpr int32_t kPlacementLayer = 4;
constexpr char16_t kGeneratorTable[] = u"各マップのスプライトジェネレータ登録情報";
// The sprite class of the rows that say where the party enters the map.
constexpr char16_t kPartyEntry[] = u"Heroine";
// Every row needs these two columns. MakeGenerator reads the generate_ columns with FindParam and
// no check, so it counts on MissingColumn having let only complete rows through.
constexpr const char16_t* kRowColumns[] = {u"chip_name_def", u"sprite_class_name"};
constexpr const char16_t* kGeneratorColumns[] = {u"generate_rnd", u"generate_span",
                                                 u"generate_type", u"generate_only_one_time"};

// Each pair is swapped on its own, so {300, 10, 100, 50} becomes {100, 10, 300, 50}.
WorldRect Normalised(WorldRect r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// A table value near the 32-bit limits must not overflow when the margin is added.
int32_t Offset(int32_t value, int32_t delta) {
    // The sum is formed in double, where it cannot wrap, before ClampToInt32 turns it back into an
    // int32.
    return ClampToInt32(static_cast<double>(value) + delta);
}

// The row's movable_area, "left/top/right/bottom", normalised; the default without one.
WorldRect MovableAreaOf(ParamMap& row) {
    // For "16/16/640/480" the pieces are trimmed and read as 16, 16, 640 and 480. Any count of
    // pieces other than four falls back to the default.
    const std::u16string area = GetParamOrDefault(row, u"movable_area", u"").GetString();
    const std::vector<std::u16string> parts = SplitString(area, u"/");
    if (area.empty() || parts.size() != 4) {
        return kDefaultMovableArea;
    }
    int32_t v[4];
    for (size_t i = 0; i < 4; ++i) {
        v[i] = ThreeTypesHolder(TrimChars(parts[i], u" \t\v\r\n")).GetInt();
    }
    return Normalised({v[0], v[1], v[2], v[3]});
}

// The first column the row needs and lacks, or null; only the party's rows go without the
// generate_ columns.
const char16_t* MissingColumn(const ParamMap& row) {
    for (const char16_t* column : kRowColumns) {
        if (!HasParam(row, column)) {
            return column;
        }
    }
    // sprite_class_name is known to be present here, since the loop above returns when it is
    // absent.
    const ThreeTypesHolder* className = FindParam(row, u"sprite_class_name");
    if (className->GetString() == kPartyEntry) {
        return nullptr;
    }
    for (const char16_t* column : kGeneratorColumns) {
        if (!HasParam(row, column)) {
            return column;
        }
    }
    return nullptr;
}

// Empty when no scenario scene runs or no event-class reader is set; generator rows are then
// selected for an empty event_class_name.
std::u16string RunningEventClassName() {
    if (!CurrentScenarioScene || !ScenarioEventClassName) {
        return {};
    }
    return ScenarioEventClassName(*CurrentScenarioScene);
}

// special_param: name " eq " value pairs separated by "/"; other pieces are ignored and the
// first pair of a name stays.
ParamMap SpecialParams(const std::u16string& text) {
    ParamMap params;
    for (const std::vector<std::u16string>& pair : CommonUse::SplitTwoLevels(text, u"/", u" eq ")) {
        if (pair.size() == 2) {
            params.emplace(pair[0], ThreeTypesHolder(pair[1]));
        }
    }
    return params;
}

// generate_flag_case: flag " eq " value conditions joined by " and "; a value other than "0"
// asks for the flag on, "0" for it off. A condition without its one " eq " is logged and fails.
bool FlagCaseHolds(const std::u16string& text) {
    // An empty condition holds, so a row without generate_flag_case always generates.
    if (text.empty()) {
        return true;
    }
    for (const std::vector<std::u16string>& pair :
         CommonUse::SplitTwoLevels(text, u" and ", u" eq ")) {
        if (pair.size() != 2) {
            LogError(u"MapScenarioCommon::CreateChipSprites  generate_flag_case %s is not flag eq "
                     u"value",
                     text.c_str());
            return false;
        }
        const GameFlagDef* def = CommonUse::GetGameFlagDef();
        if (!def) {
            LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)", pair[0].c_str());
        }
        // Every condition must match. For "A eq 1 and B eq 0" the row generates only while flag A
        // is on and flag B is off, and the first mismatch ends the check.
        if (IsFlagOn(GameFlags, def->GetFlagID(pair[0])) != (pair[1] != u"0")) {
            return false;
        }
    }
    return true;
}

} // namespace

// Only the first selected row is read, even when several rows match.
MapScenarioCommon::MapDefinition
MapScenarioCommon::ReadMapDefinition(const std::u16string& mapName) {
    MapDefinition out;
    std::vector<ParamMap> rows;
    if (!SelectTableRows(u"マップ定義", u"#define", {{u"map_name", mapName}}, rows, true)) {
        return out;
    }
    ParamMap& row = rows.front();
    out.filePath = GetParamOrDefault(row, u"file_path", u"").GetString();
    out.movableArea = MovableAreaOf(row);
    out.cameraLimits = CameraLimitsOf(out.movableArea);
    return out;
}

// The default area gives {-384, -284, 100399, 100299}. An area of {1000, 1000, 2000, 1500} gives
// {0, 0, 2400, 1800}, because the min and max pull the near sides back to the origin.
WorldRect MapScenarioCommon::ReachableArea(const std::u16string& mapName) {
    const WorldRect area = ReadMapDefinition(mapName).movableArea;
    return {
        std::min(Offset(area.left, -kViewWidth), 0), std::min(Offset(area.top, -kViewHeight), 0),
        std::max(Offset(area.right, kViewWidth), 0), std::max(Offset(area.bottom, kViewHeight), 0)};
}

// The default area gives {200, 150, 99815, 99865}. An area from 0 to 100 across gives left 184 and
// right -84; these are swapped to -84 and 184, so the range is never inverted.
WorldRect MapScenarioCommon::CameraLimitsOf(const WorldRect& a) {
    return Normalised({Offset(a.left, kCameraMarginX), Offset(a.top, kCameraMarginY),
                       Offset(a.right, -kCameraMarginX), Offset(a.bottom, -kCameraMarginY)});
}

// The definition is read once and passed on, so MapBase gets the file path and both rectangles
// come from the same row.
MapScenarioCommon::MapScenarioCommon(const std::u16string& mapName)
    : MapScenarioCommon(mapName, ReadMapDefinition(mapName)) {}

MapScenarioCommon::MapScenarioCommon(const std::u16string& mapName, const MapDefinition& definition)
    : MapBase(definition.filePath, 1), mapName_(mapName), cameraLimits_(definition.cameraLimits),
      movableArea_(definition.movableArea) {
    // Movers read the area of whichever scenario map is running (CurrentScenarioMap) this way.
    SetMovableAreaReader(
        [](const MapScenarioCommon& map) -> const WorldRect& { return map.GetMovableArea(); });
    // This 0 is the bottom of the mode stack. Mode -1 has every bit set, so every sprite with a
    // nonzero group updates until a mask is pushed.
    modeStack_.push_back(0);
    mapMode_ = -1;
    quakePhase_ = 0;
    SetChipAnimationDivisor(3);
}

MapScenarioCommon::~MapScenarioCommon() = default;

void MapScenarioCommon::LoadGenerators() {
    // Both are reset so that each load starts with no rows and no placed party.
    generatorRows_.clear();
    partyPlaced_ = false;
    std::vector<ParamMap> rows;
    // Only rows whose event_class_name equals the running event's class take part.
    SelectTableRows(kGeneratorTable, u"#define", {{u"event_class_name", RunningEventClassName()}},
                    rows, false);
    bool partyEnters = false;
    for (ParamMap& row : rows) {
        if (const char16_t* missing = MissingColumn(row)) {
            LogError(u"MapScenarioCommon::LoadGenerators  a row of chip %s lacks %s; skipped",
                     GetParamOrDefault(row, u"chip_name_def", u"").GetString().c_str(), missing);
            continue;
        }
        // Remembered so that a party row no cell matched can be reported below.
        partyEnters |= FindParam(row, u"sprite_class_name")->GetString() == kPartyEntry;
        generatorRows_.push_back(std::move(row));
    }

    const MapData& data = GetMapData();
    // Layer 4 exists only when there are at least five layers. Without it no generators are
    // placed, and the party check below is skipped as well.
    if (data.layerCount <= kPlacementLayer) {
        return;
    }
    const int32_t size = data.GetChipSize();
    for (int32_t row = 0; row < data.height; ++row) {
        for (int32_t column = 0; column < data.width; ++column) {
            // A missing cell, or one with a negative chip position, places nothing. Here column
            // and row are the chip's position in the chip bitmap, not the map cell.
            const BitmapChipIndex* cell = data.GetCell(kPlacementLayer, column, row);
            if (!cell || cell->column < 0 || cell->row < 0) {
                continue;
            }
            for (RefObj<Sprite>& sprite : CreateChipSprites(cell->column, cell->row)) {
                if (Sprite* placed = sprite.Get()) {
                    // Sprites stand on the cell's bottom-left pixel: with 32-pixel chips, the cell
                    // at column 2, row 3 gives x 64 and y 127.
                    placed->SetX(static_cast<double>(size) * column);
                    placed->SetY(static_cast<double>(size) * (row + 1) - 1);
                    AddSprite(sprite);
                }
            }
        }
    }
    // Nothing more is needed when the event has no party row or a cell has already taken the
    // party.
    if (!partyEnters || partyPlaced_) {
        return;
    }
    // The entry chip the change carried is not on this map. With a start position the party
    // still enters, exactly there; without one it has nowhere to go.
    const std::u16string entry = SceneChangeState.startPositionName;
    LogError(u"MapScenarioCommon::LoadGenerators  no cell of the map %s shows the party's entry "
             u"chip %s",
             mapName_.c_str(), entry.c_str());
    // Either start coordinate above 0 counts as a start position. With both at 0 or below, only
    // the error is logged and no party is made.
    if (SceneChangeState.startX > 0 || SceneChangeState.startY > 0) {
        for (RefObj<Sprite>& generator : CommonUse::CreatePartyGenerators()) {
            AddSprite(generator);
        }
    }
}

// Rows are tried in table order and the first match wins, so a later row for the same chip never
// generates here.
std::vector<RefObj<Sprite>> MapScenarioCommon::CreateChipSprites(int32_t column, int32_t row) {
    const MapData& data = GetMapData();
    const std::vector<std::u16string> names = data.GetChipNames(column, row);
    if (names.empty()) {
        return {};
    }
    for (ParamMap& generatorRow : generatorRows_) {
        const std::u16string& chip = FindParam(generatorRow, u"chip_name_def")->GetString();
        if (FindParam(generatorRow, u"sprite_class_name")->GetString() != kPartyEntry) {
            // A generator row matches when the chip it names lies at this bitmap position.
            if (data.GetNamedChip(chip) == ChipPosition(column, row)) {
                return MakeGenerator(generatorRow);
            }
            continue;
        }
        // A party row matches on the cell's first chip name, compared with the start position name
        // of the scene change or the row's chip, as StringOrDefault picks between them. A party
        // row that does not match lets the search go on.
        if (names.front() == CommonUse::StringOrDefault(SceneChangeState.startPositionName, chip)) {
            partyPlaced_ = true;
            return CommonUse::CreatePartyGenerators();
        }
    }
    return {};
}

std::vector<RefObj<Sprite>> MapScenarioCommon::MakeGenerator(ParamMap& row) {
    const std::u16string className = FindParam(row, u"sprite_class_name")->GetString();
    RefObj<SendValue> info(new CommonUse::SpriteGeneratorInfo(
        className, SpecialParams(GetParamOrDefault(row, u"special_param", u"").GetString())));
    // generate_rnd gives the period and generate_span the wait. generate_type "InArea" means near
    // the camera, and any other text means anywhere. Only a generate_only_one_time of exactly 1
    // makes the generator one-shot.
    const int32_t period = FindParam(row, u"generate_rnd")->GetInt();
    const int32_t span = FindParam(row, u"generate_span")->GetInt();
    const bool nearCamera = FindParam(row, u"generate_type")->GetString() == u"InArea";
    const bool oneShot = FindParam(row, u"generate_only_one_time")->GetInt() == 1;
    int32_t wait = span;
    // With GameDifficulty 1 and a regenerate_control_target of 1, the wait is scaled by the
    // easy-mode regenerate multiplier: a span of 600 with a multiplier of 0.5 waits 300. A span of
    // 0 or less is left as it is.
    if (span > 0 && GameDifficulty == 1 &&
        GetParamOrDefault(row, u"regenerate_control_target", u"0").GetInt() == 1) {
        wait = ClampToInt32(span * EasyModeMultipliers[kEasyEnemyRegenerateTimingMag]);
    }
    // The flag case is checked only here, at load, so a flag that changes later neither adds nor
    // removes this generator.
    if (!FlagCaseHolds(GetParamOrDefault(row, u"generate_flag_case", u"").GetString())) {
        return {};
    }
    std::vector<RefObj<Sprite>> generators;
    generators.emplace_back(new SpriteGenerator(
        &CreateGeneratedSprite, period, wait,
        nearCamera ? SpriteGenerator::kNearCamera : SpriteGenerator::kAnywhere, oneShot, info));
    return generators;
}

RefObj<Sprite> MapScenarioCommon::CreateGeneratedSprite(RefObj<SendValue> value) {
    // A value that is not a SpriteGeneratorInfo gives InstanceGenerator::Create an empty class
    // name.
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    const std::u16string className = info ? info->className : std::u16string();
    RefObj<Sprite> sprite = InstanceGenerator::Create(className, value).CastToSprite();
    if (!sprite.Get()) {
        LogFatal(u"マップスプライト生成失敗。%s", className.c_str());
    }
    // Movers learn the id of the handle that owns them; other sprites are returned unchanged.
    if (auto* mover = dynamic_cast<Mover*>(sprite.Get())) {
        mover->SetSelfId(sprite.GetId());
    }
    return sprite;
}

void MapScenarioCommon::Run() {
    // Generators load on the first Run rather than in the constructor, and only once for this map
    // object.
    if (!generatorsLoaded_) {
        LoadGenerators();
        generatorsLoaded_ = true;
    }
    // Only a mask of exactly 16 stops the chip animation; any other mode, including the initial
    // -1, keeps it running.
    SetChipAnimationEnabled(mapMode_ != kWindowMode);
    if (IsFlagOn(GameFlags, FlagInfo::getFlagID(kDungeonBreaking))) {
        // The offset swings by 4 each frame, so from 0 it goes -4, 0, -4, 0 for as long as the
        // flag is on. Clearing the flag puts the view back at 0 and resets the phase, so the next
        // quake starts with -4.
        SetViewOffsetY(GetViewOffset().y + (quakePhase_ == 0 ? -4.0 : 4.0));
        quakePhase_ = quakePhase_ == 0 ? 1 : 0;
    } else {
        SetViewOffsetY(0.0);
        quakePhase_ = 0;
    }
    MapBase::Run();
}

void MapScenarioCommon::UpdateSprites(std::list<SpriteBox>& live) {
    // A sprite steps only when its group shares a bit with the mask. Under mask 16, groups 0x808
    // and 0xA08 lack bit 0x10 and stand still, and a group of 0 never steps.
    StepByLayer(live,
                [this](const Sprite& sprite) { return (sprite.GetSpriteGroup() & mapMode_) != 0; });
}

// Sprites in the band 0.0001 to 0.01 are drawn over layer 2. Those from -1.0 to 0.0001, such as
// one at depth -0.0001, are drawn over layer 3.
void MapScenarioCommon::Draw(MapSprShow& drawer) {
    drawer.ShowMap(2, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.0001, 0.01);
    drawer.ShowMap(3, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(-1.0, 0.0001);
}

void MapScenarioCommon::PushMode(int32_t mask) {
    // The current mask is saved, not the new one. From the start, pushing 16 leaves the stack as
    // [0, -1], and one pop brings back -1.
    modeStack_.push_back(mapMode_);
    mapMode_ = mask;
}

void MapScenarioCommon::PopMode() {
    if (modeStack_.empty()) {
        LogError(u"MapScenarioCommon::PopMode mode stack empty error");
        return;
    }
    mapMode_ = modeStack_.back();
    modeStack_.pop_back();
}

// Both do nothing while the running map is not a MapScenarioCommon, such as the title map.
void PushMapMode(int32_t mask) {
    if (auto* map = dynamic_cast<MapScenarioCommon*>(CurrentMap.Get())) {
        map->PushMode(mask);
    }
}

void PopMapMode() {
    if (auto* map = dynamic_cast<MapScenarioCommon*>(CurrentMap.Get())) {
        map->PopMode();
    }
}
