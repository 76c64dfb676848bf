// The reader of map files: decodes the file with the data key, fills the map data, caches the
// embedded picture archive and cuts the chip picture.
#pragma once

#include "framework/MapData.h"

#include <cstdint>
#include <string>
#include <vector>

class MapFileMng {
public:
    // A missing file, or one whose data end before its header and counts say, is logged and
    // leaves the map empty; one that stands there but cannot be read ends the process, as data
    // that do not decode do.
    static void Read(const std::u16string& fileName, MapData& out);
    // The decoded bytes into the map data, without pictures; archive receives the embedded
    // archive. False (map left empty) when the bytes do not hold what the header says.
    static bool Parse(const uint8_t* data, size_t size, MapData& out,
                      std::vector<uint8_t>& archive);
};
