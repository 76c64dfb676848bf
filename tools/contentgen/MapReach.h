// Where the party can be carried on a scenario map, from the map's cells alone: the checker's
// rule that keeps a hit from throwing the party out through an exit it has just come in by.
#pragma once

#include "MapGen.h"

#include <optional>
#include <utility>

namespace contentgen {

using Cell = std::pair<int, int>; // column, row

// Whether a knock-back, either way, from her feet on the bottom middle of cell `from` can carry
// her feet into cell `to`, or over it, before she lands.
bool KnockBackReaches(const MapModel& map, Cell from, Cell to);

} // namespace contentgen
