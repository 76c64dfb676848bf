// The ending, played on the field map by data: its own row, generators and music under the
// class name "EventEnding2" place the ending's sprites, and their scripts run the rest.
#pragma once

#include "scenes/EventMapGround.h"

class EventEnding2 : public EventMapGround {
public:
    EventEnding2() : EventMapGround(u"EventEnding2") {}
};
