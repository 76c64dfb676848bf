// The opening story's scene: a scenario scene that marks the game as in its opening and whose map
// draws chip layer 1 and a far band of sprites behind the usual layers.
#pragma once

#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"
#include "world/MapScenarioCommon.h"

class EventOpening : public EventScenarioCommon, public InstanceGenerator {
public:
    // The opening map: layers 1, 2 and 3, each with the band of sprites just in front of it.
    class Map : public MapScenarioCommon {
    public:
        using MapScenarioCommon::MapScenarioCommon;
        void Draw(MapSprShow& drawer) override;
    };

    EventOpening() : EventScenarioCommon(u"EventOpening") {}

    // The flag "Opening" is set here, before the map's first run starts any sprite.
    void Start() override;
    RefObj<MapBase> CreateMap() override;
};
