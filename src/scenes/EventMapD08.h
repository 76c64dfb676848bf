// Floor 8: a plain dungeon scene on the map "mapD08", dark until the lamp is used there.
#pragma once

#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"

class EventMapD08 : public EventScenarioCommon, public InstanceGenerator {
public:
    static constexpr char16_t kMapName[] = u"mapD08";

    EventMapD08() : EventScenarioCommon(u"EventMapD08") {}

    // A MapD08 on "mapD08", whatever the row names.
    RefObj<MapBase> CreateMap() override;
};
