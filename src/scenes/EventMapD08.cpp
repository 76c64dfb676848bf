/*
 * Registers floor 8's scene under "EventMapD08" when the program loads, and builds its map as a
 * MapD08, always on "mapD08".
 */
#include "scenes/EventMapD08.h"

#include "world/MapD08.h"

namespace {

void RegisterFloor8() {
    InstanceGenerator::Register<EventMapD08>(u"EventMapD08");
}

const InstanceGenerator::Registrar registrar(&RegisterFloor8);

} // namespace

RefObj<MapBase> EventMapD08::CreateMap() {
    return RefObj<MapD08>(new MapD08(kMapName)).CopyAsBase<MapBase>();
}
