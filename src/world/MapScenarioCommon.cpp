#include "world/MapScenarioCommon.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideNumber.h"
#include "data/GameFlagDef.h"
#include "data/TaskListFactory.h"
#include "framework/Globals.h"
#include "framework/Mover.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// SpecificGameFlagDefClass value of "DungeonBreaking".
constexpr int32_t kDungeonBreaking = 2;
// Under this mask only windows take input; the chip animation stands still with the world.
constexpr int32_t kWindowMode = 16;
// The view covers 400 x 300 world pixels; these keep it at most 16 pixels beyond the area.
constexpr int32_t kCameraMarginX = 184;
constexpr int32_t kCameraMarginY = 134;
constexpr WorldRect kDefaultMovableArea{16, 16, 99999, 99999};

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
    return ClampToInt32(static_cast<double>(value) + delta);
}

} // namespace

MapScenarioCommon::MapDefinition
MapScenarioCommon::ReadMapDefinition(const std::u16string& mapName) {
    MapDefinition out;
    std::vector<ParamMap> rows;
    if (!SelectTableRows(u"マップ定義", u"#define", {{u"map_name", mapName}}, rows, true)) {
        return out;
    }
    ParamMap& row = rows.front();
    out.filePath = GetParamOrDefault(row, u"file_path", u"").GetString();
    out.movableArea = kDefaultMovableArea;
    const std::u16string area = GetParamOrDefault(row, u"movable_area", u"").GetString();
    if (!area.empty()) {
        const std::vector<std::u16string> parts = SplitString(area, u"/");
        if (parts.size() == 4) {
            int32_t v[4];
            for (size_t i = 0; i < 4; ++i) {
                v[i] = ThreeTypesHolder(TrimChars(parts[i], u" \t\v\r\n")).GetInt();
            }
            out.movableArea = Normalised({v[0], v[1], v[2], v[3]});
        }
    }
    const WorldRect& a = out.movableArea;
    out.cameraLimits =
        Normalised({Offset(a.left, kCameraMarginX), Offset(a.top, kCameraMarginY),
                    Offset(a.right, -kCameraMarginX), Offset(a.bottom, -kCameraMarginY)});
    return out;
}

MapScenarioCommon::MapScenarioCommon(const std::u16string& mapName)
    : MapScenarioCommon(mapName, ReadMapDefinition(mapName)) {}

MapScenarioCommon::MapScenarioCommon(const std::u16string& mapName, const MapDefinition& definition)
    : MapBase(definition.filePath, 1), mapName_(mapName), cameraLimits_(definition.cameraLimits),
      movableArea_(definition.movableArea) {
    // Movers read the area of whichever scenario map is running (CurrentScenarioMap) this way.
    SetMovableAreaReader(
        [](const MapScenarioCommon& map) -> const WorldRect& { return map.GetMovableArea(); });
    modeStack_.push_back(0);
    mapMode_ = -1;
    quakePhase_ = 0;
    SetChipAnimationDivisor(3);
}

MapScenarioCommon::~MapScenarioCommon() = default;

void MapScenarioCommon::LoadGenerators() {
    // The generator rows of the running event and the sprites they place come with the map's
    // sprite generators; until then a scenario map places nothing by itself.
    generatorRows_.clear();
}

std::vector<RefObj<Sprite>> MapScenarioCommon::CreateChipSprites(int32_t, int32_t) {
    return {};
}

void MapScenarioCommon::Run() {
    if (!generatorsLoaded_) {
        LoadGenerators();
        generatorsLoaded_ = true;
    }
    SetChipAnimationEnabled(mapMode_ != kWindowMode);
    if (IsFlagOn(GameFlags, FlagInfo::getFlagID(kDungeonBreaking))) {
        SetViewOffsetY(GetViewOffset().y + (quakePhase_ == 0 ? -4.0 : 4.0));
        quakePhase_ = quakePhase_ == 0 ? 1 : 0;
    } else {
        SetViewOffsetY(0.0);
        quakePhase_ = 0;
    }
    MapBase::Run();
}

void MapScenarioCommon::UpdateSprites(std::list<SpriteBox>& live) {
    for (int32_t layer = 0; layer <= 2; ++layer) {
        for (SpriteBox& box : live) {
            Sprite* sprite = box.sprite;
            if (sprite->GetUpdateLayer() == layer && sprite->IsActive() &&
                (sprite->GetSpriteGroup() & mapMode_) != 0) {
                sprite->Step();
            }
        }
    }
}

void MapScenarioCommon::Draw(MapSprShow& drawer) {
    drawer.ShowMap(2, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.0001, 0.01);
    drawer.ShowMap(3, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(-1.0, 0.0001);
}

void MapScenarioCommon::PushMode(int32_t mask) {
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
