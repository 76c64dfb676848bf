/*
 * Registers EventOpening under its name with InstanceGenerator, sets the opening game flag after
 * the common scenario start, and draws three chip layers with sprite bands between them.
 */
#include "scenes/EventOpening.h"

#include "data/GameFlagDef.h"
#include "framework/Globals.h"

namespace {

// SpecificGameFlagDefClass value of "Opening".
constexpr int32_t kOpeningFlag = 0;

void RegisterOpening() {
    InstanceGenerator::Register<EventOpening>(u"EventOpening");
}

const InstanceGenerator::Registrar registrar(&RegisterOpening);

} // namespace

void EventOpening::Start() {
    EventScenarioCommon::Start();
    const int32_t id = FlagInfo::getFlagID(kOpeningFlag);
    // The unsigned compare also skips a negative id, which converts to a huge size.
    if (static_cast<size_t>(id) < GameFlags.Size()) {
        GameFlags[static_cast<size_t>(id)] = 1;
    }
}

RefObj<MapBase> EventOpening::CreateMap() {
    return RefObj<Map>(new Map(GetMapName())).CopyAsBase<MapBase>();
}

void EventOpening::Map::Draw(MapSprShow& drawer) {
    drawer.ShowMap(1, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.1, 1.0);
    drawer.ShowMap(2, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.0, 0.1);
    drawer.ShowMap(3, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(-1.0, 0.0);
}
