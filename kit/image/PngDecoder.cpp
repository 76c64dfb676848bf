// PNG through libpng's simplified reader, which keeps its error handling (and its longjmp)
// inside libpng and hands messages back in the image record.
#include "image/ImageDecoder.h"

#include "core/KitLog.h"

#include <png.h>

namespace kit {

namespace {

// Deflate codes at most 258 bytes in two bits: a file holds no more than 1032 bytes of rows for
// each byte it has.
constexpr uint64_t kMaxRowBytesPerByte = 1032;

// The bytes of the filtered rows the header declares (without interlacing, which adds more).
// The header is the first chunk: libpng has checked it.
uint64_t RowBytes(const uint8_t* data) {
    auto u32 = [data](size_t at) {
        return uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 |
               uint64_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint64_t width = u32(16), height = u32(20);
    const int depth = data[24], colorType = data[25];
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    return height * (1 + (width * channels * depth + 7) / 8);
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("png: ") + image.message;
        return false;
    }
    if (RowBytes(data) > size * kMaxRowBytesPerByte) {
        error = CannotHold("png", image.width, image.height, size);
        png_image_free(&image);
        return false;
    }
    if (!out.Allocate(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // Bytes B, G, R, A are 0xAARRGGBB in a little-endian word.
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = std::string("png: ") + image.message;
        return false;
    }
    if (image.warning_or_error & PNG_IMAGE_WARNING) {
        KitLog(std::string("png: ") + image.message);
    }
    return true;
}

} // namespace kit
