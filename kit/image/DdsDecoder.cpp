// DDS: the top level of uncompressed (bit-mask) and block-compressed (DXT1 to DXT5) surfaces.
#include "image/ImageDecoder.h"

namespace kit {

namespace {

// Bits of the DDS pixel-format flags field. kFourCc selects the block path, and the rest pick how
// bit masks are read.
constexpr uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgbPixels = 0x40,
                   kLuminance = 0x20000;

// Packs four characters little-endian, the first in the low byte, to compare with the fourCC field
// read by U32.
constexpr uint32_t FourCc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

uint32_t From565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Widens 5 and 6 bit channels by repeating their top bits, so the extremes map to 0 and 255.
    // For example, r = 31 gives 248 | 7 = 255, and r = 16 gives 128 | 4 = 132.
    return Argb(255, r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb) {
    auto ch = [&](int s) {
        // Weighted average of one 8-bit channel. For example, 255 and 0 with weights 2 and 1 give
        // 510 / 3 = 170.
        return ((((a >> s) & 255) * wa + ((b >> s) & 255) * wb) / (wa + wb)) << s;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// The 16 colours of a DXT colour block; the 3-colour mode with transparency only for DXT1.
void ColorBlock(const uint8_t* b, bool dxt1, uint32_t out[16]) {
    uint16_t c0 = b[0] | b[1] << 8, c1 = b[2] | b[3] << 8;
    uint32_t colors[4] = {From565(c0), From565(c1), 0, 0};
    // Only DXT1 uses the endpoint order to switch modes. The other formats carry alpha separately,
    // so they always use four colours.
    if (c0 > c1 || !dxt1) {
        colors[2] = Mix(colors[0], colors[1], 2, 1);
        colors[3] = Mix(colors[0], colors[1], 1, 2);
    } else {
        colors[2] = Mix(colors[0], colors[1], 1, 1);
        colors[3] = 0; // transparent black
    }
    uint32_t bits = b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        // Two bits per pixel, with pixel 0 in the lowest bits, in row-major order within the 4 x 4
        // block.
        out[i] = colors[(bits >> (2 * i)) & 3];
    }
}

void AlphaBlockDxt5(const uint8_t* b, uint8_t out[16]) {
    int a0 = b[0], a1 = b[1];
    int alphas[8] = {a0, a1};
    // When a0 > a1 there are six interpolated steps. For example, a0 = 255 and a1 = 0 give (6 *
    // 255) / 7 = 218 at index 2. Otherwise there are four steps, plus fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) {
            alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
    uint64_t bits = 0;
    // The 16 three-bit indices fill 48 bits, which are assembled little-endian from bytes 2 to 7.
    for (int i = 0; i < 6; ++i) {
        bits |= uint64_t(b[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
    }
}

bool DecodeBlocks(ByteReader& r, uint32_t fourCc, Bitmap& out, std::string& error) {
    bool dxt1 = fourCc == FourCc("DXT1");
    bool dxt3 = fourCc == FourCc("DXT2") || fourCc == FourCc("DXT3");
    size_t blockBytes = dxt1 ? 8 : 16;
    size_t bw = (static_cast<size_t>(out.width) + 3) / 4,
           bh = (static_cast<size_t>(out.height) + 3) / 4;
    for (size_t by = 0; by < bh; ++by) {
        for (size_t bx = 0; bx < bw; ++bx) {
            const uint8_t* b = r.Take(blockBytes);
            if (!b) {
                error = "dds: the block data are cut short";
                return false;
            }
            uint32_t colors[16];
            uint8_t alpha[16];
            // In DXT2 to DXT5 the colour half follows 8 bytes of alpha. The alpha taken from the
            // colours is 255 except in DXT1's transparent entry.
            ColorBlock(dxt1 ? b : b + 8, dxt1, colors);
            for (int i = 0; i < 16; ++i) {
                alpha[i] = static_cast<uint8_t>(colors[i] >> 24);
            }
            if (dxt3) {
                for (int i = 0; i < 16; ++i) {
                    // Explicit 4-bit alpha, with the low nibble first. Multiplying by 17 spreads 0
                    // to 15 over 0 to 255.
                    alpha[i] = static_cast<uint8_t>(((b[i / 2] >> (4 * (i % 2))) & 15) * 17);
                }
            } else if (!dxt1) {
                AlphaBlockDxt5(b, alpha);
            }
            for (int i = 0; i < 16; ++i) {
                size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks are clipped. For a width of 5 there are two block columns, and
                // pixels x = 5 to 7 are dropped.
                if (x < static_cast<size_t>(out.width) && y < static_cast<size_t>(out.height)) {
                    out.At(static_cast<int>(x), static_cast<int>(y)) =
                        (colors[i] & 0xFFFFFF) | uint32_t(alpha[i]) << 24;
                }
            }
        }
    }
    return true;
}

} // namespace

bool DecodeDds(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
    ByteReader r(data, size);
    // Skips the four magic bytes the signature matched.
    r.Take(4);
    uint32_t headerSize = r.U32();
    r.U32();
    uint32_t height = r.U32(), width = r.U32();
    // Jumps to the pixel-format structure, 72 bytes into the 124-byte header.
    r.Seek(4 + 72);
    uint32_t formatSize = r.U32(), flags = r.U32(), fourCc = r.U32(), bits = r.U32();
    uint32_t masks[4] = {r.U32(), r.U32(), r.U32(), r.U32()};
    if (!r.ok() || headerSize != 124 || formatSize != 32) {
        error = "dds: damaged header";
        return false;
    }
    // Pixel data start right after the magic and the header.
    r.Seek(4 + 124);
    uint64_t pixels = uint64_t(width) * height;
    if (flags & kFourCc) {
        bool known = fourCc == FourCc("DXT1") || fourCc == FourCc("DXT2") ||
                     fourCc == FourCc("DXT3") || fourCc == FourCc("DXT4") ||
                     fourCc == FourCc("DXT5");
        if (!known) {
            error = "dds: unsupported compression";
            return false;
        }
        uint64_t blocks = ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4);
        // Checked before allocating, so a small file cannot claim a huge picture. For example, 5 x
        // 5 DXT1 needs 2 * 2 blocks * 8 = 32 bytes.
        if (blocks * (fourCc == FourCc("DXT1") ? 8 : 16) > r.Remaining()) {
            error = "dds: the block data are cut short";
            return false;
        }
        return out.Allocate(width, height, error) && DecodeBlocks(r, fourCc, out, error);
    }
    // Only whole-byte pixels of 8, 16, 24 or 32 bits are read.
    if (!(flags & (kRgbPixels | kLuminance | kAlphaOnly)) || bits % 8 != 0 || bits < 8 ||
        bits > 32) {
        error = "dds: unsupported pixel format";
        return false;
    }
    size_t bytes = bits / 8;
    // This check makes every Take in the loop below find its bytes.
    if (pixels * bytes > r.Remaining()) {
        error = "dds: the pixel data are cut short";
        return false;
    }
    if (!out.Allocate(width, height, error)) {
        return false;
    }
    MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]),
        alpha((flags & (kAlphaPixels | kAlphaOnly)) ? masks[3] : 0);
    for (uint32_t& p : out.pixels) {
        const uint8_t* s = r.Take(bytes);
        uint32_t v = 0;
        for (size_t i = 0; i < bytes; ++i) {
            // Assembles a 1 to 4 byte little-endian pixel value for the masks.
            v |= uint32_t(s[i]) << (8 * i);
        }
        uint32_t a = alpha.Get(v, 255);
        // Alpha-only takes priority over luminance, which reads its level through the red mask.
        if (flags & kAlphaOnly) {
            p = Argb(a, 0, 0, 0);
        } else if (flags & kLuminance) {
            uint32_t l = red.Get(v, 0);
            p = Argb(a, l, l, l);
        } else {
            p = Argb(a, red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
        }
    }
    return true;
}

} // namespace kit
