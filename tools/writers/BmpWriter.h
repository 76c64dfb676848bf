// Uncompressed 24-bit BMP pictures, for chip pictures and test fixtures.
#pragma once

#include "ByteWriter.h"

#include <cstdint>
#include <vector>

namespace writers {

// pixels: 0xRRGGBB, row by row from the top; width x height of them.
Bytes BuildBmp(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);

} // namespace writers
