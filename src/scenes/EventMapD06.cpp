/*
 * Registers floor 6's scene under "EventMapD06" when the program loads, and builds its map as a
 * MapD06 on the name the scene was given.
 */
#include "scenes/EventMapD06.h"

#include "world/MapD06.h"

namespace {

void RegisterFloor6() {
    InstanceGenerator::Register<EventMapD06>(u"EventMapD06");
}

const InstanceGenerator::Registrar registrar(&RegisterFloor6);

} // namespace

RefObj<MapBase> EventMapD06::CreateMap() {
    return RefObj<MapD06>(new MapD06(GetMapName())).CopyAsBase<MapBase>();
}
