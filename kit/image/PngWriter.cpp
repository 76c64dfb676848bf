/*
 * Writes 0xRRGGBB words as an 8-bit RGB PNG through libpng's write struct. The file closes through
 * its unique_ptr on every return. A libpng error is logged by OnPngError, which longjmps back to
 * the setjmp in WritePngRgb; that branch frees both structs and returns false. Each row is
 * repacked into R, G, B bytes before png_write_row.
 */
#include "image/PngWriter.h"

#include "core/KitLog.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace kit {

namespace {
void OnPngError(png_structp png, png_const_charp message) {
    KitLog(std::string("png: ") + message);
    // The error handler must not return to libpng: this jump resumes at WritePngRgb's setjmp,
    // which reports the failure.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp message) {
    KitLog(std::string("png: ") + message);
}
} // namespace

bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        KitLog("png: cannot write " + path);
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row is made before setjmp, so a jump back still finds it constructed, and the function's
    // return destroys it.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // Only the low 24 bits are used, so any top byte is dropped: 0xFF804020 gives the
            // bytes 0x80, 0x40, 0x20.
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace kit
