/*
 * Registers the compass and sets up its on-screen needles the first time OnHeldUpdate runs. On
 * use, it opens a message listing the offset of each spring and toilet cell from the heroine.
 * CollectPlaces and PlaceListText both walk kPlaceKinds, turning the cells of each chip name into
 * places or text lines. The list window pushes map mode kInfoGroup, and its close callback pops
 * it.
 */
#include "items/ItemCompass.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/MessageWindowServices.h"
#include "framework/ScenarioSceneServices.h"
#include "items/CompassShower.h"
#include "items/ItemBase.h"

#include <cmath>
#include <cstdint>

namespace {

void RegisterCompass() {
    InstanceGenerator::Register<ItemCompass>(u"ItemCompass");
}
const InstanceGenerator::Registrar registrar(&RegisterCompass);

// ItemWindowCommandDefClass Use.
constexpr int32_t kUse = 2;
constexpr int32_t kInfoGroup = 16;
constexpr size_t kLineUnits = 256;

struct PlaceKind {
    const char16_t* chip;
    const char16_t* label;
    bool toilet;
};
// This order is the order of the list's entries; both spring chips share one label.
constexpr PlaceKind kPlaceKinds[] = {
    {u"水源(左向き)", u"湧き水の位置", false},
    {u"水源(右向き)", u"湧き水の位置", false},
    {u"トイレ位置", u"トイレの位置", true},
};

std::list<ChipPosition> CellsOf(const MapData& map, const char16_t* chip) {
    std::list<ChipPosition> cells;
    // A name the map lacks finds no cell at all, not the cells of its (-1, -1).
    map.FindNamedChip(chip, cells, true);
    return cells;
}

const char16_t* Arrow(int32_t value, const char16_t* positive, const char16_t* negative) {
    // Zero gives the middle dot rather than either arrow.
    return value > 0 ? positive : value < 0 ? negative : u"・";
}

void PopInfoMode(void*) {
    PopMapMode();
}

void ShowPlaceList(ItemBase*) {
    const MapBase* map = CurrentMap.Get();
    Heroine* player = PlayerHeroine;
    if (!map || !player) {
        LogError(u"ItemCompass  no map or no player for the list of places");
        return;
    }
    double x = 0.0, y = 0.0;
    GetHeroinePosition(*player, x, y);
    MessageWindowRequest request;
    request.text = ItemCompass::PlaceListText(map->GetMapData(), x, y);
    request.keyClose = true;
    request.closeCallback = &PopInfoMode;
    PushMapMode(kInfoGroup);
    OpenMessageWindow(request);
}

} // namespace

void ItemCompass::CollectPlaces(const MapData& map, Places& springs, Places& toilets) {
    for (const PlaceKind& kind : kPlaceKinds) {
        for (const ChipPosition& cell : CellsOf(map, kind.chip)) {
            (kind.toilet ? toilets : springs).emplace_back(cell.first, cell.second);
        }
    }
}

std::u16string ItemCompass::PlaceListText(const MapData& map, double x, double y) {
    std::u16string text;
    for (const PlaceKind& kind : kPlaceKinds) {
        for (const ChipPosition& cell : CellsOf(map, kind.chip)) {
            const auto dx = static_cast<int32_t>(std::trunc(cell.first - x));
            const auto dy = static_cast<int32_t>(std::trunc(cell.second - y));
            // A cell at x 320 with the heroine at 100.7 gives 219 and "+219(→)". A cell 30 above
            // gives "-30(↑)", with the sign coming from %d. An offset of 0 prints "0(・)".
            std::u16string line =
                FormatWide(u"%s：\n　%s%d(%s), %s%d(%s)\n", kind.label, dx > 0 ? u"+" : u"", dx,
                           Arrow(dx, u"→", u"←"), dy > 0 ? u"+" : u"", dy, Arrow(dy, u"↓", u"↑"));
            TruncateUnits(line, kLineUnits);
            text += line;
        }
    }
    return text;
}

void ItemCompass::OnHeldUpdate(Heroine* /*heroine*/) {
    if (done_) {
        return;
    }
    // Set before the setup, so a scene where the setup bails out never tries again.
    done_ = true;
    SetUpDisplay();
}

void ItemCompass::SetUpDisplay() {
    MapBase* map = CurrentMap.Get();
    // No display without a scenario map or a current map, or while the status window shows. There
    // is also none unless the player owns a compass definition.
    if (!CurrentScenarioMap || !map || ScenarioStatusWindowOn()) {
        return;
    }
    if (!PlayerHeroine || !FindOwnedItemDefinition(*PlayerHeroine, u"ItemCompass")) {
        return;
    }
    CollectPlaces(map->GetMapData(), springs_, toilets_);
    map->AddSprite(RefObj<Sprite>(new CompassShower(springs_, toilets_)));
}

void ItemCompass::OnCommand(Heroine* /*heroine*/, int32_t command, bool* closeWindow,
                            AfterCloseAction* afterClose) {
    if (command != kUse) {
        return;
    }
    // Null out-pointers are skipped. The list opens only after the window closes, through
    // ShowPlaceList.
    if (closeWindow) {
        *closeWindow = true;
    }
    if (afterClose) {
        *afterClose = &ShowPlaceList;
    }
}
