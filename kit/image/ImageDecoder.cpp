/*
 * Chooses a picture decoder from the file's leading bytes and holds the Bitmap sizing rules every
 * decoder goes through. DecodeImage tries each fixed signature in table order, then falls back to
 * the TGA heuristic. Reserve checks the limits, and Allocate builds on it.
 */
#include "image/ImageDecoder.h"

#include <cstring>

namespace kit {

// Refuses any side that is zero or negative, any side over kMaxImageSide, and any area over
// kMaxImagePixels. The product is taken in 64 bits, so a huge pair cannot wrap below the limit. It
// leaves pixels empty but reserved, for decoders that append rows.
bool Bitmap::Reserve(int64_t w, int64_t h, std::string& error) {
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxImagePixels) {
        error = "unsupported picture size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.clear();
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    return true;
}

bool Bitmap::Allocate(int64_t w, int64_t h, std::string& error) {
    if (!Reserve(w, h, error)) {
        return false;
    }
    // Unlike Reserve, this fills every pixel with zero, so a decoder can write through At in any
    // order.
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    return true;
}

std::string CannotHold(const char* format, int64_t w, int64_t h, size_t size) {
    return std::string(format) + ": " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels cannot be held in " + std::to_string(size) + " bytes";
}

namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

using Decoder = bool (*)(const uint8_t*, size_t, Bitmap&, std::string&);

struct Signature {
    const char* magic;
    size_t length;
    Decoder decode;
};

// The first match wins. Both TIFF byte orders lead to the same decoder.
const Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n", 8, DecodePng},
    {"\xFF\xD8\xFF", 3, DecodeJpeg},
    {"II*\0", 4, DecodeTiff},
    {"MM\0*", 4, DecodeTiff},
    {"BM", 2, DecodeBmp},
    {"DDS ", 4, DecodeDds},
    {"OggS", 4, DecodeTheoraFrame},
};

} // namespace

bool DecodeImage(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    for (const auto& s : kSignatures) {
        if (StartsWith(data, size, s.magic, s.length)) {
            return s.decode(data, size, out, error);
        }
    }
    // TGA comes last because it has no signature; any file matching a table entry never reaches
    // this guess.
    if (LooksLikeTga(data, size)) {
        return DecodeTga(data, size, out, error);
    }
    error = size == 0 ? "the file is empty" : "not a picture format the kit reads";
    return false;
}

} // namespace kit
