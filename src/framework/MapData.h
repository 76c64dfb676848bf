// A map read from a map file: chip layers, one attribute per cell, animated-chip tables, named
// chips and the chip picture cut into images.
#pragma once

#include "data/DXLImgIDTable.h"
#include "data/DataHangar.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A map's chip picture cut into images, row-major.
struct BitmapChips {
    DataHangar<DXLImgIDTable> images;
    int32_t chipWidth = 0, chipHeight = 0;
    int32_t columns = 0, rows = 0;

    // Cuts the picture at path into chips of size x size (the colour key set first).
    void makeChips(const std::u16string& path, int32_t pictureWidth, int32_t pictureHeight,
                   int32_t size, uint8_t red, uint8_t green, uint8_t blue);
    // The image of chip (column, row) by the map's column count, or -1.
    int32_t ImageOf(int32_t column, int32_t row) const;
};

// One chip reference: a cell of a layer, or an entry of an animated-chip table.
struct BitmapChipIndex {
    int32_t column = -1, row = -1;
    BitmapChips* chips = nullptr;
    bool present = false;
};

using ChipPosition = std::pair<int32_t, int32_t>;
using NamedChipTable = std::map<std::u16string, ChipPosition>;

class MapData {
public:
    MapData();
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    // The picture of a cell this frame, through the animated-chip tables; -1 for none.
    int32_t GetChipGraph(int32_t layer, int32_t column, int32_t row,
                         const std::vector<int32_t>& frames) const;
    // 0 outside the map.
    int8_t GetAttribute(int32_t column, int32_t row) const;
    // None outside the layers, columns or rows.
    const BitmapChipIndex* GetCell(int32_t layer, int32_t column, int32_t row) const;
    int32_t GetChipSize() const { return chipSize; }
    // (-1, -1) when the map has no chip of that name.
    ChipPosition GetNamedChip(const std::u16string& name) const;
    std::vector<std::u16string> GetChipNames(int32_t column, int32_t row) const;
    std::vector<std::u16string> CollectChipNames(ChipPosition chip) const;
    // The cells of layer 4 showing the chip, row by row; in pixels when asked.
    void FindChipCells(int32_t column, int32_t row, std::list<ChipPosition>& out,
                       bool inPixels) const;
    void FindNamedChip(const std::u16string& name, std::list<ChipPosition>& out,
                       bool inPixels) const;
    void CollectNamedChipPositions(std::map<std::u16string, std::list<ChipPosition>>& out) const;
    // Back to an empty map (no layers, cells or chips).
    void Clear();

    int32_t layerCount = 0;
    int32_t width = 0, height = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    int32_t chipSize = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    int32_t animatedTableCount = 0;
    std::unique_ptr<BitmapChips> chips;
    std::vector<BitmapChipIndex> cells; // [layer][row][column]
    std::vector<int8_t> attributes;     // [row][column]
    DataHangar<DataHangar<BitmapChipIndex>> animatedTables;
    uint8_t keyRed = 0, keyGreen = 0, keyBlue = 0;
    NamedChipTable namedChips;
};
