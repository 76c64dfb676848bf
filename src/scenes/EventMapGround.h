// The field's scenes: the field map "field" with a sky pinned to the screen behind everything and
// clouds drifting over it. The two variants are the same scene under their own event class
// names, so they get their own rows, generators and music.
#pragma once

#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"
#include "world/MapScenarioCommon.h"

#include <string>

class EventMapGround : public EventScenarioCommon, public InstanceGenerator {
public:
    // The field map: the sky (layer 1) fixed on the screen, the cloud band, then the usual
    // layers 2 and 3 with their sprite bands.
    class Map01 : public MapScenarioCommon {
    public:
        using MapScenarioCommon::MapScenarioCommon;
        void Draw(MapSprShow& drawer) override;
    };

    static constexpr char16_t kMapName[] = u"field";

    EventMapGround() : EventScenarioCommon(u"EventMapGround") {}

    // The usual start, then the cloud generator on the map.
    void Start() override;
    // Always the map "field", whatever the row names.
    RefObj<MapBase> CreateMap() override;

protected:
    explicit EventMapGround(std::u16string eventClassName)
        : EventScenarioCommon(std::move(eventClassName)) {}
};

class EventMapGroundToilet : public EventMapGround {
public:
    EventMapGroundToilet() : EventMapGround(u"EventMapGroundToilet") {}
};

class EventMapGround_Leak : public EventMapGround {
public:
    EventMapGround_Leak() : EventMapGround(u"EventMapGround_Leak") {}
};
