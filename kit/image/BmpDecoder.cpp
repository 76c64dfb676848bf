// BMP: the Windows and OS/2 headers, 1 to 32 bits per pixel, bit fields, RLE4 and RLE8.
#include "image/ImageDecoder.h"

#include <algorithm>

namespace kit {

namespace {

// Values of the header's compression field; the loop in ReadHeader treats 6 as bit fields that add
// an alpha mask.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// A run paints at most 255 pixels in 2 bytes. Line ends and skips paint nothing, so a picture
// larger than its runs can paint is refused rather than cleared to transparency.
constexpr uint64_t kMaxRlePixelsPerByte = 128;

// Fields parsed from the info header. paletteAt is the offset just after the header (or after the
// masks that follow a 40-byte one). Palette entries are 3 bytes (BGR) in the OS/2 form and 4 bytes
// otherwise.
struct Header {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[4] = {};
    bool hasAlphaMask = false;
    size_t paletteAt = 0;
    int paletteEntrySize = 4;
};

// Reading starts at 14, past the file header, and the info size alone picks the variant.
bool ReadHeader(ByteReader& r, Header& h, std::string& error) {
    r.Seek(14);
    uint32_t infoSize = r.U32();
    // This form stores width and height as unsigned 16-bit fields with no sign for row order, so
    // its rows are always bottom-up.
    if (infoSize == 12) { // OS/2 core header
        h.width = r.U16();
        h.height = r.U16();
        r.U16();
        h.bits = r.U16();
        h.paletteEntrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 124) {
        h.width = r.I32();
        int32_t height = r.I32();
        h.topDown = height < 0;
        // A negative height marks top-down rows; negating in 64 bits keeps INT32_MIN from
        // overflowing.
        h.height = height < 0 ? -int64_t(height) : int64_t(height);
        r.U16();
        h.bits = r.U16();
        h.compression = r.U32();
        r.Take(12); // image size and resolution
        h.colorsUsed = r.U32();
        r.U32();
        bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
        // Headers of 52 bytes and more hold the masks themselves. A 40-byte header with bit fields
        // is followed by them instead, and the reader already sits at 54 to read them.
        int maskCount = infoSize >= 56 ? 4 : infoSize >= 52 ? 3 : 0;
        if (fields && infoSize == 40) {
            maskCount = h.compression == kAlphaBitFields ? 4 : 3;
        }
        for (int i = 0; i < maskCount; ++i) {
            h.masks[i] = r.U32();
        }
        // Masks read for other compressions are dropped, so ReadRows falls back on its fixed
        // layouts.
        if (!fields) {
            h.masks[0] = h.masks[1] = h.masks[2] = h.masks[3] = 0;
        }
        h.hasAlphaMask = h.masks[3] != 0;
        // Any larger header is skipped whole, so the palette is read from the end of the declared
        // header.
        if (infoSize > 40) {
            r.Seek(14 + infoSize);
        }
    } else {
        error = "bmp: unknown header size " + std::to_string(infoSize);
        return false;
    }
    h.paletteAt = r.Pos();
    if (!r.ok()) {
        error = "bmp: the header is cut short";
        return false;
    }
    // Only these pairings are decoded; every other bit depth and compression pair is refused with
    // its numbers.
    bool known = (h.compression == kRgb && (h.bits == 1 || h.bits == 4 || h.bits == 8 ||
                                            h.bits == 16 || h.bits == 24 || h.bits == 32)) ||
                 (h.compression == kRle8 && h.bits == 8) ||
                 (h.compression == kRle4 && h.bits == 4) ||
                 ((h.compression == kBitFields || h.compression == kAlphaBitFields) &&
                  (h.bits == 16 || h.bits == 32));
    if (!known) {
        error = "bmp: unsupported kind (" + std::to_string(h.bits) + " bits, compression " +
                std::to_string(h.compression) + ")";
        return false;
    }
    return true;
}

std::vector<uint32_t> ReadPalette(ByteReader& r, const Header& h) {
    std::vector<uint32_t> palette;
    if (h.bits > 8) {
        return palette;
    }
    // A count of 0, or one that is not below 2^bits, means the full table: 8 bits with colorsUsed
    // 16 reads 16 entries.
    size_t count = h.colorsUsed && h.colorsUsed < (1u << h.bits) ? h.colorsUsed : 1u << h.bits;
    r.Seek(h.paletteAt);
    for (size_t i = 0; i < count && r.Has(h.paletteEntrySize); ++i) {
        const uint8_t* e = r.Take(h.paletteEntrySize);
        palette.push_back(Argb(255, e[2], e[1], e[0]));
    }
    // Entries that are missing or cut short become opaque black, so every index from 0 to 2^bits -
    // 1 is valid in the readers.
    palette.resize(size_t(1) << h.bits, Argb(255, 0, 0, 0));
    return palette;
}

// Rows of uncompressed pixels (palette indices, 16, 24 or 32 bits).
bool ReadRows(ByteReader& r, const Header& h, const std::vector<uint32_t>& palette, Bitmap& out,
              std::string& error) {
    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    size_t stride = ((static_cast<size_t>(h.width) * h.bits + 31) / 32) * 4;
    MaskChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    // Plain 16 bits is 5-5-5 and plain 32 bits has no alpha mask, so Get returns 255 and such
    // pixels are opaque.
    if (h.compression == kRgb && h.bits == 16) {
        red = MaskChannel(0x7C00), green = MaskChannel(0x03E0), blue = MaskChannel(0x001F);
    } else if (h.compression == kRgb && h.bits == 32) {
        red = MaskChannel(0xFF0000), green = MaskChannel(0xFF00), blue = MaskChannel(0xFF);
    }
    bool anyAlpha = false;
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* src = r.Take(stride);
        if (!src) {
            error = "bmp: the pixel data are cut short";
            return false;
        }
        // Bottom-up files store the last row first.
        int y = static_cast<int>(h.topDown ? row : h.height - 1 - row);
        uint32_t* dst = &out.At(0, y);
        for (int x = 0; x < out.width; ++x) {
            switch (h.bits) {
            case 1:
            case 4:
            case 8: {
                size_t bit = static_cast<size_t>(x) * h.bits;
                // Indices are packed high bits first: at 4 bits, x = 1 starts at bit 4 and shifts
                // by 8 - 4 - 4 = 0, which gives the low nibble.
                int index = (src[bit / 8] >> (8 - h.bits - bit % 8)) & ((1 << h.bits) - 1);
                dst[x] = palette[index];
                break;
            }
            case 24:
                dst[x] = Argb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: {
                const uint8_t* p = src + x * (h.bits / 8);
                uint32_t v = h.bits == 16
                                 ? uint32_t(p[0] | p[1] << 8)
                                 : uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
                uint32_t a = alpha.Get(v, 255);
                anyAlpha |= a != 0;
                dst[x] = Argb(a, red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
            }
            }
        }
    }
    if (h.hasAlphaMask && !anyAlpha) {
        for (uint32_t& p : out.pixels) {
            p |= 0xFF000000u; // an alpha mask over all-zero alpha: the writer meant opaque
        }
    }
    return true;
}

// RLE8 and RLE4; pixels the data skip stay transparent.
bool ReadRle(ByteReader& r, const Header& h, const std::vector<uint32_t>& palette, Bitmap& out,
             std::string& error) {
    // x and row count in file order. put still advances x for pixels beyond the picture, so deltas
    // and later runs stay aligned.
    int64_t x = 0, row = 0;
    auto put = [&](int index) {
        if (x < out.width && row < out.height) {
            int y = static_cast<int>(h.topDown ? row : out.height - 1 - row);
            out.At(static_cast<int>(x), y) = palette[index];
        }
        ++x;
    };
    bool four = h.compression == kRle4;
    while (row < out.height) {
        if (!r.Has(2)) {
            error = "bmp: the compressed data are cut short";
            return false;
        }
        int count = r.U8(), value = r.U8();
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // In RLE4 a run alternates the high and low nibble of value.
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            }
        } else if (value == 0) {
            // End of line: back to the first column of the next row.
            x = 0, ++row;
        } else if (value == 1) {
            // End of bitmap: rows not yet reached stay as allocated.
            break;
        } else if (value == 2) {
            // Delta: move right, then down, by the two next bytes.
            x += r.U8();
            row += r.U8();
        } else {
            // Absolute mode: value literal pixels padded to an even byte count; RLE4 with value 5
            // takes 3 bytes and reads 4.
            size_t bytes = four ? (value + 1) / 2 : value;
            const uint8_t* run = r.Take(bytes + (bytes & 1));
            if (!run) {
                error = "bmp: the compressed data are cut short";
                return false;
            }
            for (int i = 0; i < value; ++i) {
                put(four ? (i % 2 ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            }
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    ByteReader r(data, size);
    // Skips the signature, file size and reserved fields to reach the pixel data offset.
    r.Take(10);
    uint32_t dataAt = r.U32();
    Header h;
    if (!ReadHeader(r, h, error)) {
        return false;
    }
    std::vector<uint32_t> palette = ReadPalette(r, h);
    if (dataAt >= size) {
        error = "bmp: no pixel data";
        return false;
    }
    bool rle = h.compression == kRle8 || h.compression == kRle4;
    size_t stride = ((static_cast<size_t>(std::max<int64_t>(h.width, 0)) * h.bits + 31) / 32) * 4;
    // Dividing rather than multiplying height by stride keeps a large declared size from
    // overflowing.
    if (!rle && h.height > 0 && (size - dataAt) / h.height < stride) {
        error = "bmp: the pixel data are cut short";
        return false;
    }
    // Each data byte paints at most 128 pixels, so a picture larger than that bound is refused
    // before anything is allocated.
    if (rle && uint64_t(std::max<int64_t>(h.width, 0)) * uint64_t(h.height) >
                   (size - dataAt) * kMaxRlePixelsPerByte) {
        error = CannotHold("bmp", h.width, h.height, size);
        return false;
    }
    if (!out.Allocate(h.width, h.height, error)) {
        return false;
    }
    r.Seek(dataAt);
    return rle ? ReadRle(r, h, palette, out, error) : ReadRows(r, h, palette, out, error);
}

} // namespace kit
