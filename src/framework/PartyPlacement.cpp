/*
 * Builds the entering party in two stages. CreatePartyGenerators empties PartyList and makes one
 * generator per carried class name, each holding a SpriteGeneratorInfo with CreatePartyMember as
 * its creator. Each time a generator calls CreatePartyMember, she is made, placed by the carried
 * start and appended to PartyList.
 */
#include "framework/PartyPlacement.h"

#include "base/Log.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "framework/SpriteGenerator.h"
#include "framework/SpriteGeneratorInfo.h"

#include <list>

namespace CommonUse {

namespace {

// The bottom-left pixel of the first placement cell showing the named chip; (0, 0) without a
// name, a map or such a cell.
ChipPosition EntryCellOffset(const std::u16string& name) {
    const MapBase* map = CurrentMap.Get();
    if (name.empty() || !map) {
        return {0, 0};
    }
    const MapData& data = map->GetMapData();
    std::list<ChipPosition> cells;
    data.FindNamedChip(name, cells, true);
    if (cells.empty()) {
        return {0, 0};
    }
    // A cell at (64, 32) with 32-pixel chips gives (64, 63).
    return {cells.front().first, cells.front().second + data.GetChipSize() - 1};
}

} // namespace

std::vector<RefObj<Sprite>> CreatePartyGenerators() {
    PartyList.clear();
    std::vector<std::u16string>& names = SceneChangeState.partyClassNames;
    if (names.empty()) {
        // This writes into SceneChangeState itself, so the carried list keeps the player
        // afterwards.
        names.push_back(PlayerClassName());
    }
    std::vector<RefObj<Sprite>> generators;
    for (const std::u16string& name : names) {
        RefObj<SendValue> info(new SpriteGeneratorInfo(name, {}));
        generators.emplace_back(
            new SpriteGenerator(&CreatePartyMember, 0, 0, SpriteGenerator::kAnywhere, true, info));
    }
    return generators;
}

RefObj<Sprite> CreatePartyMember(RefObj<SendValue> value) {
    const auto* info = dynamic_cast<const SpriteGeneratorInfo*>(value.Get());
    const std::u16string name = info ? info->className : std::u16string();
    const RefObj<InstanceGenerator> made = InstanceGenerator::Create(name, value);
    RefObj<Heroine> heroine = HeroineOf(made);
    RefObj<Sprite> sprite = made.CastToSprite();
    if (!heroine.Get() || !sprite.Get()) {
        LogError(u"CommonUse::CreatePartyMember  no heroine class is registered as %s",
                 name.c_str());
        return {};
    }
    const SceneChangeStateRecord& state = SceneChangeState;
    // A start at (200, 300) with entry offset (64, 63) puts her at (136, 237); when both
    // coordinates are at most 0, she keeps the position InstanceGenerator gave her.
    if (state.startX > 0 || state.startY > 0) {
        const ChipPosition cell = EntryCellOffset(StringOrDefault(state.startPositionName, u""));
        sprite.Get()->SetX(state.startX - cell.first);
        sprite.Get()->SetY(state.startY - cell.second);
    }
    PartyList.push_back(heroine);
    return sprite;
}

} // namespace CommonUse
