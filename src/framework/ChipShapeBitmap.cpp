#include "framework/ChipShapeBitmap.h"

#include "base/Log.h"
#include "framework/MapBase.h"

#include <array>
#include <cmath>

namespace {

using Pattern = std::array<uint8_t, 16>;

// The 4 x 4 pattern of each valid attribute code, rows from the top.
constexpr std::array<Pattern, 10> kPatterns = {{
    {},                                               // 0 free
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // 1 wall
    {0, 0, 0, 2, 0, 0, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2}, // 2 slope rising to the right
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, // 3 soft block
    {2, 0, 0, 0, 2, 2, 0, 0, 2, 2, 2, 0, 2, 2, 2, 2}, // 4 slope rising to the left
    {},
    {},
    {},
    {},
    {}, // 5 to 9 free
}};

} // namespace

void ChipShapeBitmap::Build() {
    const MapData& data = map_->GetMapData();
    columns_ = data.width * 4;
    rows_ = data.height * 4;
    pixelWidth_ = data.pixelWidth;
    pixelHeight_ = data.pixelHeight;
    chipSize_ = data.chipSize;
    cells_.assign(static_cast<size_t>(columns_) * rows_, 0);
    for (int32_t r = 0; r < data.height; ++r) {
        for (int32_t c = 0; c < data.width; ++c) {
            const auto code = static_cast<uint8_t>(data.GetAttribute(c, r));
            if (code >= kPatterns.size()) {
                LogFatal(u"ChipShapeBitmap::Build invalid attribute %d at column %d row %d", code,
                         c, r);
            }
            for (int32_t i = 0; i < 16; ++i) {
                cells_[static_cast<size_t>(4 * r + i / 4) * columns_ + 4 * c + i % 4] =
                    kPatterns[code][i];
            }
        }
    }
}

uint8_t ChipShapeBitmap::At(double x, double y) const {
    // The bitmap covers 16 pixels per cell whatever the chip size: lookups beyond it read free.
    if (!(x >= 0 && y >= 0 && x < pixelWidth_ && y < pixelHeight_ && x < 4.0 * columns_ &&
          y < 4.0 * rows_)) {
        return 0;
    }
    const int32_t column = static_cast<int32_t>(x) / 4, row = static_cast<int32_t>(y) / 4;
    return cells_[static_cast<size_t>(row) * columns_ + column];
}
