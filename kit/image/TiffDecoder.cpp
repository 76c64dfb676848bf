// TIFF through libtiff, reading from memory; its messages go to the kit log.
#include "image/ImageDecoder.h"

#include "core/KitLog.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kit {

namespace {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t n) {
    auto* s = static_cast<MemoryStream*>(h);
    size_t count = std::min(static_cast<size_t>(n), s->size - s->pos);
    std::memcpy(buffer, s->data + s->pos, count);
    s->pos += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(h);
    uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    uint64_t pos = base + offset;
    if (pos > s->size) {
        return static_cast<toff_t>(-1);
    }
    s->pos = static_cast<size_t>(pos);
    return pos;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<MemoryStream*>(h)->size;
}
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

int OnTiffMessage(TIFF*, void* prefix, const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    KitLog(std::string(static_cast<const char*>(prefix)) + (module ? module : "") + ": " + text);
    return 1; // handled: nothing reaches stderr
}

// The most sample bytes one byte of each compression can give: PackBits repeats a byte 128 times
// in 2 bytes, an LZW code of at least 9 bits gives at most 4096 bytes, deflate 258 bytes in 2
// bits. Other compressions are allowed what LZW is.
struct Expansion {
    uint16_t compression;
    uint64_t bytesPerByte;
};
constexpr Expansion kExpansions[] = {
    {COMPRESSION_NONE, 1},
    {COMPRESSION_PACKBITS, 64},
    {COMPRESSION_DEFLATE, 1032},
    {COMPRESSION_ADOBE_DEFLATE, 1032},
};
constexpr uint64_t kMaxBytesPerByte = 4096 * 8 / 9;

// Whether the file's bytes can hold the samples the directory declares; a size beyond the
// picture limits is left for Allocate to refuse.
bool CanHold(TIFF* tiff, uint32_t w, uint32_t h, size_t size) {
    if (w > kMaxImageSide || h > kMaxImageSide) {
        return true;
    }
    uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    uint64_t perByte = kMaxBytesPerByte;
    for (const Expansion& e : kExpansions) {
        if (e.compression == compression) {
            perByte = e.bytesPerByte;
        }
    }
    const uint64_t rowBytes = (uint64_t(w) * samples * bits + 7) / 8;
    return rowBytes * h <= uint64_t(size) * perByte;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

} // namespace

bool DecodeTiff(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    MemoryStream stream{data, size, 0};
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    static char errorPrefix[] = "tiff: ", warningPrefix[] = "tiff warning: ";
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnTiffMessage, errorPrefix);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnTiffMessage, warningPrefix);
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "rm", &stream, TiffRead, TiffWrite, TiffSeek, TiffClose,
                          TiffSize, TiffMap, TiffUnmap, options.get()));
    if (!tiff) {
        error = "tiff: not a readable TIFF file";
        return false;
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
    if (!CanHold(tiff.get(), w, h, size)) {
        error = CannotHold("tiff", w, h, size);
        return false;
    }
    if (!out.Allocate(w, h, error)) {
        return false;
    }
    if (!TIFFReadRGBAImageOriented(tiff.get(), w, h, out.pixels.data(), ORIENTATION_TOPLEFT, 1)) {
        error = "tiff: the picture data do not decode";
        return false;
    }
    // The library premultiplies the colours by alpha; the kit keeps them straight.
    for (uint32_t& p : out.pixels) {
        uint32_t a = TIFFGetA(p), r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
        if (a != 0 && a != 255) {
            r = std::min<uint32_t>(255, r * 255 / a);
            g = std::min<uint32_t>(255, g * 255 / a);
            b = std::min<uint32_t>(255, b * 255 / a);
        }
        p = Argb(a, r, g, b);
    }
    return true;
}

} // namespace kit
