#include "MapReach.h"

#include "characters/Heroine.h"
#include "ui/EquipShowingWindow.h"
#include "world/MapScenarioCommon.h"

#include <cmath>

namespace contentgen {

namespace {

// The game's window, whose rows show the camera's view.
constexpr int kScreenHeight = 600;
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

std::optional<Cell> StandingUnderStatusDisplay(const MapModel& map, const WorldRect& movableArea) {
    // The camera follows her down to its limit; the display covers the screen from its top row.
    const WorldRect limits = MapScenarioCommon::CameraLimitsOf(movableArea);
    const double viewTop = limits.bottom - MapScenarioCommon::kViewHeight / 2.0;
    const double displayTop = viewTop + static_cast<double>(EquipShowingWindow::kStatusDisplayTop) *
                                            MapScenarioCommon::kViewHeight / kScreenHeight;
    const int size = map.chipSize;
    for (int row = 0; row + 1 < map.height; ++row) {
        const int feet = (row + 1) * size - 1;
        if (feet < movableArea.top || feet > movableArea.bottom || feet < displayTop) {
            continue;
        }
        for (int column = 0; column < map.width; ++column) {
            const int middle = column * size + size / 2;
            if (middle < movableArea.left || middle > movableArea.right) {
                continue;
            }
            const int here = Attribute(map, column, row);
            // Free or a slope she stands in, over something that bears her.
            if ((here == 2 || here == 4 || !IsSolid(here)) &&
                IsSolid(Attribute(map, column, row + 1))) {
                return Cell{column, row};
            }
        }
    }
    return std::nullopt;
}

} // namespace contentgen
