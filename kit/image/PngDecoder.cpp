// PNG through libpng's simplified reader, which keeps its error handling (and its longjmp)
// inside libpng and hands messages back in the image record.
#include "image/ImageDecoder.h"

#include "core/KitLog.h"

#include <png.h>

namespace kit {

bool DecodePng(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("png: ") + image.message;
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
