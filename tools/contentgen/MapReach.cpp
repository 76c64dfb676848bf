#include "MapReach.h"

#include "characters/Heroine.h"

#include <cmath>

namespace contentgen {

namespace {

// Each frame of the flight is checked at points this far apart, so no cell is stepped over.
constexpr int kSubsteps = 8;

int Attribute(const MapModel& map, int column, int row) {
    if (column < 0 || row < 0 || column >= map.width || row >= map.height) {
        return 0;
    }
    return map.attributes[static_cast<size_t>(row) * map.width + column];
}

// The codes that stop her, as the game's collision reads them: the wall, the slopes and the soft
// cells under them.
bool IsSolid(int attribute) {
    return attribute >= 1 && attribute <= 4;
}

Cell CellOf(const MapModel& map, double x, double y) {
    return {static_cast<int>(std::floor(x / map.chipSize)),
            static_cast<int>(std::floor(y / map.chipSize))};
}

bool SolidAt(const MapModel& map, double x, double y) {
    const auto [column, row] = CellOf(map, x, y);
    return IsSolid(Attribute(map, column, row));
}

} // namespace

bool KnockBackReaches(const MapModel& map, Cell from, Cell to) {
    if (from == to) {
        return true;
    }
    const double size = map.chipSize;
    const double bottom = map.height * size;
    for (const double away : {-1.0, 1.0}) {
        double x = (from.first + 0.5) * size;
        double y = (from.second + 1) * size - 1;
        double vy = Heroine::kKnockBackY;
        // Until she lands or falls out of the map; a wall holds her back for the frame, as in
        // play.
        while (y < bottom) {
            const double vx = SolidAt(map, x + away * Heroine::kKnockBackX, y - 1)
                                  ? 0.0
                                  : away * Heroine::kKnockBackX;
            bool landed = false;
            for (int step = 1; step <= kSubsteps && !landed; ++step) {
                const double px = x + vx * step / kSubsteps;
                const double py = y + vy * step / kSubsteps;
                const auto [column, row] = CellOf(map, px, py);
                if (vy > 0.0 && SolidAt(map, px, py)) {
                    landed = true;
                } else if (column == to.first && row <= to.second) {
                    // In the cell, or over it: a flight that passes over an exit on the floor
                    // would end on it a little shorter.
                    return true;
                }
            }
            if (landed) {
                break;
            }
            x += vx;
            y += vy;
            vy += Heroine::kGravity;
        }
    }
    return false;
}

} // namespace contentgen
