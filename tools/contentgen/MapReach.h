// Where the party can be carried on a scenario map, from the map's cells alone: the checker's
// rules that keep a hit from throwing the party out through an exit it has just come in by, and
// the camera from drawing a standing member under the status display.
#pragma once

#include "MapGen.h"
#include "framework/MapBase.h"

#include <optional>
#include <utility>

namespace contentgen {

using Cell = std::pair<int, int>; // column, row

// Whether a knock-back, either way, from her feet on the bottom middle of cell `from` can carry
// her feet into cell `to`, or over it, before she lands.
bool KnockBackReaches(const MapModel& map, Cell from, Cell to);

// The first cell of the movable area where a member can stand with her feet under the top of the
// status display, with the camera at the lowest point its limits allow; none when there is none.
std::optional<Cell> StandingUnderStatusDisplay(const MapModel& map, const WorldRect& movableArea);

} // namespace contentgen
