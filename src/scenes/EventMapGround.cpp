/*
 * Registers the field scene and its two variants, which all build the same "field" map. It adds a
 * cloud generator after the common start, and draws the field as three layers with sprite depth
 * bands between them.
 */
#include "scenes/EventMapGround.h"

#include "scenes/CloudGenerator.h"

namespace {

void RegisterFieldScenes() {
    InstanceGenerator::Register<EventMapGround>(u"EventMapGround");
    InstanceGenerator::Register<EventMapGroundToilet>(u"EventMapGroundToilet");
    InstanceGenerator::Register<EventMapGround_Leak>(u"EventMapGround_Leak");
}

const InstanceGenerator::Registrar registrar(&RegisterFieldScenes);

} // namespace

void EventMapGround::Start() {
    // The common start runs first. If there is no root map afterwards, no cloud generator is
    // added.
    EventScenarioCommon::Start();
    if (MapBase* map = GetRootMap()) {
        map->AddSprite(RefObj<Sprite>(new CloudGenerator));
    }
}

RefObj<MapBase> EventMapGround::CreateMap() {
    return RefObj<Map01>(new Map01(kMapName)).CopyAsBase<MapBase>();
}

void EventMapGround::Map01::Draw(MapSprShow& drawer) {
    // With the projection at depth 0.5 these keep the sky's corner at the screen's corner.
    const MapPoint camera = GetCamera();
    // Example: with camera x at 1000 and a screen 640 wide, the sky is drawn from x 840.
    drawer.ShowMap(1, 2, camera.x - GetScreenWidth() / 4, camera.y - GetScreenHeight() / 4,
                   camera.z + 0.5);
    // The drawing order is: sprites at depth 0.01 to 10 after the sky, 0.0001 to 0.01 after layer
    // 2, and -1 to 0.0001 after layer 3.
    drawer.ShowSpritesInDepthRange(0.01, 10.0);
    drawer.ShowMap(2, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.0001, 0.01);
    drawer.ShowMap(3, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(-1.0, 0.0001);
}
