/*
 * Builds a 24-bit uncompressed BMP from 0xRRGGBB pixels listed top row first: 54 header bytes (a
 * 14-byte file header and a 40-byte info header), then rows written bottom-up, each padded to four
 * bytes.
 */
#include "BmpWriter.h"

namespace writers {

Bytes BuildBmp(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    // Width 5 needs 15 bytes, rounded up to 16, so each row ends with one zero byte.
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    const int32_t imageSize = stride * height;
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.I32(54 + imageSize);
    out.I32(0);
    out.I32(54);
    out.I32(40);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(24);
    out.I32(0);
    out.I32(imageSize);
    // Horizontal and vertical resolution, in pixels per metre.
    out.I32(2835);
    out.I32(2835);
    out.I32(0);
    out.I32(0);
    // Rows bottom-up, blue-green-red.
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            out.U8(static_cast<uint8_t>(p));
            out.U8(static_cast<uint8_t>(p >> 8));
            out.U8(static_cast<uint8_t>(p >> 16));
        }
        out.Zeros(static_cast<size_t>(stride - width * 3));
    }
    return out.Take();
}

} // namespace writers
