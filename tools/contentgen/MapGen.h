// Maps of the sample data: a text source (content/maps/NAME.map) with a header, a legend of
// chips and one text grid per layer; the generator draws the chip picture from the legend, so a
// solid chip shows the collision shape its attribute code gives.
//
// Source form (one statement a line, "//" comments):
//   chip S                      chip size in pixels
//   size W H                    cells
//   layers L
//   legend C RECIPE [code=N] [name=TEXT] [colour=RRGGBB] [text=X]
//       C is the one character the grids use; RECIPE is
//       empty   no chip (the cell shows nothing)
//       plain   a filled chip in colour (sky, walls behind)
//       letter  text's letter in colour on a transparent chip
//       solid   its collision shape: code 1 filled, 2 and 4 the slope staircases, 3 hatched
//       marker  a placement chip showing the first letter of its name, or text's
//       code is the cell attribute (0 to 9; default 0); name makes the chip a named chip
//   layer N                     then H lines of W characters
//   fill N C X Y W H            a rectangle of W x H cells of chip C on layer N from cell (X, Y),
//                               over what the layer's grid or an earlier fill put there
// Each layer is given by a grid, by fills or by both; cells that neither sets are empty. A cell's
// attribute is the code of its chips; two layers giving one cell two different non-zero codes is
// an error.
#pragma once

#include "Picture.h"
#include "writers/MapWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

struct ChipRef {
    int16_t column = -1, row = -1; // -1: no chip
};

struct NamedChipModel {
    std::u16string name;
    int32_t column = 0, row = 0;
};

struct MapModel {
    std::string name;
    int chipSize = 0;
    int width = 0, height = 0, layers = 0;
    std::vector<ChipRef> cells;     // [layer][row][column]
    std::vector<int8_t> attributes; // [row][column]
    Picture chips;                  // the chip picture
    Colour colourKey{255, 0, 255};
    std::vector<NamedChipModel> namedChips;

    const ChipRef& Cell(int layer, int column, int row) const {
        return cells[(static_cast<size_t>(layer) * height + row) * width + column];
    }
};

bool ParseMap(std::string_view text, const std::string& name, MapModel& out, std::string& error);

// What the map-file writer takes; the chip picture as a 24-bit BMP with the key colour.
writers::MapSource ToMapSource(const MapModel& map);

// The chip picture with its key colour made transparent, all layers drawn over each other at
// full size with a grid, and the named chips marked: for review.
Picture MapSheet(const MapModel& map);

} // namespace contentgen
