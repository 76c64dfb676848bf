// TGA: colour-mapped, true-colour and grey pictures, plain or run-length encoded, in any of the
// four orientations.
#include "image/ImageDecoder.h"

namespace kit {

namespace {

struct TgaHeader {
    int idLength, colorMapType, imageType;
    int mapFirst, mapLength, mapEntryBits;
    int width, height, depth, descriptor;
};

// Reads the fixed 18-byte TGA header in file order; the two skipped 16-bit fields are the origin.
// A short input is left for the caller to catch through ok().
TgaHeader ReadTgaHeader(ByteReader& r) {
    TgaHeader h{};
    h.idLength = r.U8();
    h.colorMapType = r.U8();
    h.imageType = r.U8();
    h.mapFirst = r.U16();
    h.mapLength = r.U16();
    h.mapEntryBits = r.U8();
    r.U16();
    r.U16();
    h.width = r.U16();
    h.height = r.U16();
    h.depth = r.U8();
    h.descriptor = r.U8();
    return h;
}

bool ValidDepth(const TgaHeader& h) {
    // Masking off 8 strips the run-length bit, so types 9, 10 and 11 are checked as 1, 2 and 3. A
    // colour-mapped type also needs a map to be present.
    switch (h.imageType & ~8) {
    case 1:
        return h.colorMapType == 1 && (h.depth == 8 || h.depth == 16) &&
               (h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 ||
                h.mapEntryBits == 32);
    case 2:
        return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    case 3:
        return h.depth == 8 || h.depth == 16;
    default:
        return false;
    }
}

// A true-colour value of 15 to 32 bits, stored blue first.
uint32_t TrueColor(const uint8_t* p, int bits, bool useAlpha) {
    switch (bits) {
    case 15:
    case 16: {
        uint32_t v = p[0] | p[1] << 8;
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Only 16-bit values take alpha, from the top bit, and only when alpha is wanted; 15-bit
        // values are always opaque.
        uint32_t a = bits == 16 && useAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
        // Five bits widen to eight by repeating their top bits: 31 gives 255, 16 gives 132.
        return Argb(a, r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
    }
    case 24:
        return Argb(255, p[2], p[1], p[0]);
    default:
        return Argb(useAlpha ? p[3] : 255, p[2], p[1], p[0]);
    }
}

} // namespace

bool LooksLikeTga(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    TgaHeader h = ReadTgaHeader(r);
    // TGA has no signature, so recognition rests only on a plausible header.
    return r.ok() && h.colorMapType <= 1 && h.width > 0 && h.height > 0 && ValidDepth(h);
}

bool DecodeTga(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    ByteReader r(data, size);
    TgaHeader h = ReadTgaHeader(r);
    if (!r.ok() || !ValidDepth(h)) {
        error = "tga: unsupported or damaged header";
        return false;
    }
    // The descriptor's low four bits count alpha bits per pixel; zero means every pixel is drawn
    // opaque.
    bool useAlpha = (h.descriptor & 0x0F) != 0;
    if (!r.Take(h.idLength)) {
        error = "tga: the id field is cut short";
        return false;
    }
    std::vector<uint32_t> map;
    const int entryBytes = (h.mapEntryBits + 7) / 8;
    if (h.colorMapType == 1 && (h.imageType & ~8) != 1) {
        // A true-colour or grey picture may carry a map it does not use, of any entry size:
        // step over it without reading its entries.
        if (!r.Take(static_cast<size_t>(h.mapLength) * entryBytes)) {
            error = "tga: the colour map is cut short";
            return false;
        }
    } else if (h.colorMapType == 1) {
        for (int i = 0; i < h.mapLength; ++i) {
            const uint8_t* e = r.Take(entryBytes);
            if (!e) {
                error = "tga: the colour map is cut short";
                return false;
            }
            // 32-bit map entries keep their alpha even when the descriptor declares none.
            map.push_back(TrueColor(e, h.mapEntryBits, h.mapEntryBits == 32 || useAlpha));
        }
    }
    int bytes = (h.depth + 7) / 8;
    bool rle = (h.imageType & 8) != 0;
    size_t count = static_cast<size_t>(h.width) * h.height;
    // Plain data must be all there; run-length data need at least one byte for 128 pixels.
    if (rle ? r.Remaining() < count / 128 : r.Remaining() / bytes < count) {
        error = "tga: the pixel data are cut short";
        return false;
    }
    if (!out.Allocate(h.width, h.height, error)) {
        return false;
    }
    auto convert = [&](const uint8_t* p) -> uint32_t {
        switch (h.imageType & ~8) {
        case 1: {
            // Indices count from mapFirst; one outside the map gives 0, which is clear black.
            int index = (bytes == 1 ? p[0] : p[0] | p[1] << 8) - h.mapFirst;
            return index >= 0 && index < static_cast<int>(map.size()) ? map[index] : 0;
        }
        case 3:
            // 16-bit grey carries its alpha in the second byte.
            return Argb(bytes == 2 ? p[1] : 255, p[0], p[0], p[0]);
        default:
            return TrueColor(p, h.depth, useAlpha);
        }
    };
    bool rightToLeft = (h.descriptor & 0x10) != 0, topDown = (h.descriptor & 0x20) != 0;
    size_t done = 0;
    auto put = [&](uint32_t color) {
        // done counts pixels in file order. Rows are stored bottom-up unless bit 0x20 is set. For
        // example, width 4 and done 5 give x 1, row 1; with height 3 and bottom-up rows, that
        // lands on y 1.
        int x = static_cast<int>(done % h.width), row = static_cast<int>(done / h.width);
        out.At(rightToLeft ? h.width - 1 - x : x, topDown ? row : h.height - 1 - row) = color;
        ++done;
    };
    while (done < count) {
        int n = 1;
        bool run = false;
        if (rle) {
            // The packet's high bit marks a run, and its low seven bits hold the count minus one,
            // so one packet covers 1 to 128 pixels.
            int packet = r.U8();
            n = (packet & 0x7F) + 1;
            run = (packet & 0x80) != 0;
        }
        // A run stores one value repeated n times; a raw packet stores n values.
        const uint8_t* p = r.Take(static_cast<size_t>(run ? 1 : n) * bytes);
        if (!p) {
            error = "tga: the pixel data are cut short";
            return false;
        }
        // The done bound stops a packet that runs past the last pixel from writing outside the
        // bitmap.
        for (int i = 0; i < n && done < count; ++i) {
            put(convert(run ? p : p + static_cast<size_t>(i) * bytes));
        }
    }
    return true;
}

} // namespace kit
