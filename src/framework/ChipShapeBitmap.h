// A scene's collision bitmap: every map cell becomes 4 x 4 bitmap cells of 4 x 4 world pixels,
// each 0 free, 1 wall or 2 slope or soft block, from the map's attribute bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class MapBase;

class ChipShapeBitmap {
public:
    explicit ChipShapeBitmap(MapBase* map) : map_(map) {}

    // Fills the bitmap from the map's attributes; an attribute outside 0 to 9 ends the process.
    void Build();
    // 0 outside the map and outside the bitmap itself.
    uint8_t At(double x, double y) const;
    MapBase* GetMap() const { return map_; }
    // The chip size of the map it was built from.
    int32_t GetChipSize() const { return chipSize_; }
    // The height in pixels that lookups can find a cell in; below it everything reads free.
    int32_t GetCoveredHeight() const {
        return static_cast<int32_t>(std::min<int64_t>(pixelHeight_, 4 * int64_t{rows_}));
    }

private:
    std::vector<uint8_t> cells_;
    MapBase* map_;
    int32_t columns_ = 0, rows_ = 0; // bitmap cells
    int32_t pixelWidth_ = 0, pixelHeight_ = 0;
    int32_t chipSize_ = 0;
};
