// Floor 6: a plain dungeon scene on a map whose hidden steps the bug glass reveals.
#pragma once

#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"

class EventMapD06 : public EventScenarioCommon, public InstanceGenerator {
public:
    EventMapD06() : EventScenarioCommon(u"EventMapD06") {}

    // A MapD06 on the row's map.
    RefObj<MapBase> CreateMap() override;
};
