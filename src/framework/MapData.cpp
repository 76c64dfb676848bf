/*
 * Cuts a map's chip picture into images and answers lookups on the loaded map. Cell and attribute
 * lookups check their bounds first, so callers may pass any coordinates. GetChipGraph resolves a
 * cell through the animated-chip tables, using the caller's per-table frame counters. Named chips
 * map a name to a chip, and the searches scan layer 4 for cells showing that chip.
 */
#include "framework/MapData.h"

#include "base/Log.h"
#include "kit/kit.h"

namespace {

constexpr int32_t kPlacementLayer = 4;
// A chip picture of more chips than this is taken as a broken header.
constexpr int64_t kMaxChips = 1 << 20;

} // namespace

void BitmapChips::makeChips(const std::u16string& path, int32_t pictureWidth, int32_t pictureHeight,
                            int32_t size, uint8_t red, uint8_t green, uint8_t blue) {
    if (SetTransColor(red, green, blue) == -1) {
        LogError(u"BitmapChips::makeChips SetTransColor error");
    }
    chipWidth = chipHeight = size;
    // A size or picture side of 0 or less gives no chips; otherwise it is floor division, so a
    // 330-pixel-wide picture with size 32 gives 10 columns.
    columns = size > 0 && pictureWidth > 0 ? pictureWidth / size : 0;
    rows = size > 0 && pictureHeight > 0 ? pictureHeight / size : 0;
    // The product is taken in 64 bits so that two large counts cannot overflow before the
    // comparison.
    if (int64_t{columns} * rows > kMaxChips) {
        LogError(u"BitmapChips::makeChips chip picture too large %dx%d", pictureWidth,
                 pictureHeight);
        columns = rows = 0;
    }
    DXLImgIDTable::Separate(path, columns, rows, size, size, images);
}

int32_t BitmapChips::ImageOf(int32_t column, int32_t row) const {
    // Row-major: with 10 columns, chip (3, 2) is image 23; a negative index or one past the images
    // gives -1.
    const int64_t index = int64_t{column} + int64_t{row} * columns;
    if (index < 0 || static_cast<uint64_t>(index) >= images.Size()) {
        return -1;
    }
    return images[static_cast<size_t>(index)].handle;
}

MapData::MapData() = default;
MapData::~MapData() = default;

void MapData::Clear() {
    layerCount = width = height = pixelWidth = pixelHeight = chipSize = 0;
    pictureWidth = pictureHeight = animatedTableCount = 0;
    chips.reset();
    cells.clear();
    attributes.clear();
    animatedTables.Reallocate(0);
    keyRed = keyGreen = keyBlue = 0;
    namedChips.clear();
}

const BitmapChipIndex* MapData::GetCell(int32_t layer, int32_t column, int32_t row) const {
    if (layer < 0 || layer >= layerCount || column < 0 || column >= width || row < 0 ||
        row >= height) {
        return nullptr;
    }
    // With width 20 and height 15, layer 1, row 2, column 3 is at (1*15+2)*20+3 = 343.
    return &cells[(static_cast<size_t>(layer) * height + row) * width + column];
}

int8_t MapData::GetAttribute(int32_t column, int32_t row) const {
    if (column < 0 || column >= width || row < 0 || row >= height) {
        return 0;
    }
    return attributes[static_cast<size_t>(row) * width + column];
}

int32_t MapData::GetChipGraph(int32_t layer, int32_t column, int32_t row,
                              const std::vector<int32_t>& frames) const {
    const BitmapChipIndex* cell = GetCell(layer, column, row);
    if (!cell || !chips) {
        return -1;
    }
    // The first table whose entry 0 is the cell's chip decides. Its frame counter picks the entry,
    // and a frame counter missing from frames counts as 0.
    for (size_t i = 0; i < animatedTables.Size(); ++i) {
        const DataHangar<BitmapChipIndex>& table = animatedTables[i];
        // A table without entries animates nothing.
        if (table.Empty() || table[0].column != cell->column || table[0].row != cell->row) {
            continue;
        }
        const int32_t frame = i < frames.size() ? frames[i] : 0;
        if (frame < 0 || static_cast<size_t>(frame) >= table.Size()) {
            // A frame outside the table gives no picture rather than the cell's own chip.
            return -1;
        }
        return chips->ImageOf(table[frame].column, table[frame].row);
    }
    return chips->ImageOf(cell->column, cell->row);
}

ChipPosition MapData::GetNamedChip(const std::u16string& name) const {
    auto it = namedChips.find(name);
    return it == namedChips.end() ? ChipPosition{-1, -1} : it->second;
}

std::vector<std::u16string> MapData::GetChipNames(int32_t column, int32_t row) const {
    return CollectChipNames({column, row});
}

std::vector<std::u16string> MapData::CollectChipNames(ChipPosition chip) const {
    std::vector<std::u16string> names;
    for (const auto& [name, position] : namedChips) {
        if (position == chip) {
            names.push_back(name);
        }
    }
    return names;
}

void MapData::FindChipCells(int32_t column, int32_t row, std::list<ChipPosition>& out,
                            bool inPixels) const {
    const int32_t scale = inPixels ? chipSize : 1;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            // Since c and r are in range, this fails only when layer 4 does not exist, so the
            // first cell ends the whole scan.
            const BitmapChipIndex* cell = GetCell(kPlacementLayer, c, r);
            if (!cell) {
                return; // fewer than five layers: no positions
            }
            if (cell->column == column && cell->row == row) {
                out.emplace_back(c * scale, r * scale);
            }
        }
    }
}

void MapData::FindNamedChip(const std::u16string& name, std::list<ChipPosition>& out,
                            bool inPixels) const {
    auto it = namedChips.find(name);
    if (it != namedChips.end()) {
        FindChipCells(it->second.first, it->second.second, out, inPixels);
    }
}

void MapData::CollectNamedChipPositions(
    std::map<std::u16string, std::list<ChipPosition>>& out) const {
    for (const auto& [name, chip] : namedChips) {
        // out[name] makes an empty list for a name whose chip is placed nowhere, and appends to
        // any list already there.
        FindChipCells(chip.first, chip.second, out[name], true);
    }
}
