/*
 * Draws into a flat row-major vector of 0xAARRGGBB words and turns it into PNG or BMP bytes. At
 * and Set ignore coordinates off the canvas, and every shape either clamps its own loops
 * (FillRect) or writes through Set, so shapes that run past an edge are cut off rather than
 * wrapped. Disc is Ring with a zero inner radius, and FrameRect is four FillRects. Text is drawn
 * glyph by glyph from the table below. PNG output goes through libpng into a byte vector, with
 * libpng's error jump kept inside WritePng; BMP output is handed to writers::BuildBmp.
 */
#include "Picture.h"

#include "writers/BmpWriter.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace contentgen {

// Each channel is rounded, then clamped, so 200 scaled by 1.5 gives 300 and is stored as 255.
Colour Colour::Scaled(double factor) const {
    auto channel = [factor](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
    };
    return {channel(r), channel(g), channel(b), a};
}

// from_chars reads base 16 without a sign or "0x" prefix, and it must use up all six characters.
// For "FF8000" that gives 0xFF8000, which is ORed with full alpha to make the opaque colour 255,
// 128, 0.
std::optional<Colour> ParseColour(std::string_view hex) {
    uint32_t rgb = 0;
    const char* end = hex.data() + hex.size();
    const auto [stop, ec] = std::from_chars(hex.data(), end, rgb, 16);
    if (hex.size() != 6 || ec != std::errc() || stop != end) {
        return std::nullopt;
    }
    return Colour::FromArgb(0xFF000000u | rgb);
}

// A negative size becomes 0, which gives an empty canvas. Every pixel starts as fill, which is
// transparent black by default.
Picture::Picture(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill.Argb()) {}

uint32_t Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Picture::Set(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<size_t>(y) * width_ + x] = colour.Argb();
}

// The loops are clamped to the canvas, so a rectangle at x = -3 of width 10 paints columns 0 to 6.
// A width or height of 0 or less paints nothing.
void Picture::FillRect(int x, int y, int w, int h, Colour colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) {
            pixels_[static_cast<size_t>(row) * width_ + col] = colour.Argb();
        }
    }
}

// The four bands lie inside the rectangle and overlap at the corners. A thickness of half the size
// or more fills it completely.
void Picture::FrameRect(int x, int y, int w, int h, int thickness, Colour colour) {
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
}

// A thickness equal to the radius makes the inner bound 0, so every pixel within the radius is
// kept.
void Picture::Disc(double cx, double cy, double radius, Colour colour) {
    Ring(cx, cy, radius, radius, colour);
}

// Pixel centres are at +0.5; a pixel belongs to a shape when its centre does.
void Picture::Ring(double cx, double cy, double radius, double thickness, Colour colour) {
    // A thickness larger than the radius is clamped the same way, which again gives a full disc.
    const double inner = std::max(radius - thickness, 0.0);
    // Bounding box of the circle, widened outward to whole pixels. Pixels outside it are never
    // tested.
    const int x0 = static_cast<int>(std::floor(cx - radius));
    const int x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius));
    const int y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d2 = dx * dx + dy * dy;
            // With radius 3 and thickness 1, a pixel is kept when its centre lies between 2 and 3
            // from (cx, cy), both bounds included.
            if (d2 <= radius * radius && d2 >= inner * inner) {
                Set(x, y, colour);
            }
        }
    }
}

// Each pixel is tested by its distance to the segment from (x1, y1) to (x2, y2), within a box
// padded by half the width.
void Picture::Stroke(double x1, double y1, double x2, double y2, double width, Colour colour) {
    const double r = width / 2;
    const int left = static_cast<int>(std::floor(std::min(x1, x2) - r));
    const int right = static_cast<int>(std::ceil(std::max(x1, x2) + r));
    const int top = static_cast<int>(std::floor(std::min(y1, y2) - r));
    const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + r));
    const double vx = x2 - x1;
    const double vy = y2 - y1;
    const double length2 = vx * vx + vy * vy;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - x1;
            const double py = y + 0.5 - y1;
            // t is the pixel centre's projection onto the segment, clamped to 0..1. Past either
            // end the distance is measured to that endpoint, which is what rounds the ends. A
            // zero-length segment uses t = 0 and draws a disc of radius width / 2.
            const double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0;
            const double dx = px - t * vx;
            const double dy = py - t * vy;
            if (dx * dx + dy * dy <= r * r) {
                Set(x, y, colour);
            }
        }
    }
}

// Opacity is read from the unchanged pixels_ while the new colour goes into a copy. Outline pixels
// added in this pass therefore never count as opaque, and the outline stays one pixel thick. At
// returns 0 off the canvas, so border pixels only look at neighbours inside it.
void Picture::Outline(Colour colour) {
    std::vector<uint32_t> out = pixels_;
    auto opaque = [this](int x, int y) { return (At(x, y) >> 24) != 0; };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (!opaque(x, y) &&
                (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1))) {
                out[static_cast<size_t>(y) * width_ + x] = colour.Argb();
            }
        }
    }
    pixels_ = std::move(out);
}

// Any pixel with non-zero alpha replaces the target pixel whole; there is no blending. A
// half-transparent source pixel overwrites what is under it.
void Picture::Blit(const Picture& source, int x, int y) {
    for (int row = 0; row < source.height_; ++row) {
        for (int col = 0; col < source.width_; ++col) {
            const uint32_t p = source.pixels_[static_cast<size_t>(row) * source.width_ + col];
            const int tx = x + col;
            const int ty = y + row;
            if ((p >> 24) != 0 && tx >= 0 && ty >= 0 && tx < width_ && ty < height_) {
                pixels_[static_cast<size_t>(ty) * width_ + tx] = p;
            }
        }
    }
}

// A pixel is set where col + row is a multiple of spacing, so each line runs from upper right to
// lower left. With spacing 4, the lines pass through the pixels whose sums are 0, 4, 8 and so on.
// Set clips at the canvas edges.
void Picture::Hatch(int x, int y, int w, int h, int spacing, Colour colour) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if ((col + row) % spacing == 0) {
                Set(x + col, y + row, colour);
            }
        }
    }
}

namespace {

// One glyph: its character and kGlyphHeight strings of kGlyphWidth marks, where '#' is an inked
// pixel.
struct Glyph {
    char c;
    std::array<const char*, kGlyphHeight> rows;
};

// clang-format off
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
};
// clang-format on

const Glyph* FindGlyph(char c) {
    // Lower-case letters are folded to upper case, so "a" draws with the 'A' glyph.
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    // Linear search of the table; the first entry with a matching character wins.
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) {
            return &glyph;
        }
    }
    return nullptr;
}

} // namespace

// A space has no glyph but still counts as drawable, because DrawText advances over it like any
// other character.
bool HasGlyph(char c) {
    return c == ' ' || FindGlyph(c) != nullptr;
}

// Each character takes kGlyphWidth + 1 font pixels, minus the gap after the last one. For "AB" at
// scale 2 that is 2 * 6 * 2 - 2 = 22 pixels.
int TextWidth(std::string_view text, int scale) {
    if (text.empty()) {
        return 0;
    }
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

void DrawText(Picture& picture, int x, int y, std::string_view text, int scale, Colour colour) {
    for (char c : text) {
        if (const Glyph* glyph = FindGlyph(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int col = 0; col < kGlyphWidth; ++col) {
                    if (glyph->rows[row][col] == '#') {
                        picture.FillRect(x + col * scale, y + row * scale, scale, scale, colour);
                    }
                }
            }
        }
        // The pen moves on whether or not a glyph was found. An unknown character leaves a blank
        // the width of one glyph, which matches TextWidth.
        x += (kGlyphWidth + 1) * scale;
    }
}

namespace {

// libpng's write callback. It appends each piece to the Bytes vector that WritePng registered as
// the io pointer.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, because the output only goes to memory.
void FlushPng(png_structp) {}

// libpng's errors jump back into this frame, so it holds no object that a jump could leave
// half-changed: the pixels and the output live in the caller.
bool WritePng(png_structp png, png_infop info, Bytes* out, int width, int height,
              png_bytep* rowPointers) {
    // setjmp returns non-zero when libpng jumps back here on an error; false then reports the
    // failure to EncodePng.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, AppendPng, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Maximum zlib compression.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rowPointers);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

Bytes EncodePng(const Picture& picture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Converts each 0xAARRGGBB word into the R, G, B, A byte order that PNG_COLOR_TYPE_RGB_ALPHA
    // expects, in the same row-major order.
    std::vector<uint8_t> rows(static_cast<size_t>(picture.Width()) * picture.Height() * 4);
    for (size_t i = 0; i < picture.Pixels().size(); ++i) {
        const uint32_t p = picture.Pixels()[i];
        rows[4 * i] = static_cast<uint8_t>(p >> 16);
        rows[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rows[4 * i + 2] = static_cast<uint8_t>(p);
        rows[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
    // libpng takes one pointer per row; each points into the single buffer `rows`, which stays
    // alive until WritePng returns.
    std::vector<png_bytep> rowPointers(static_cast<size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        rowPointers[y] = rows.data() + static_cast<size_t>(y) * picture.Width() * 4;
    }
    const bool written =
        WritePng(png, info, &out, picture.Width(), picture.Height(), rowPointers.data());
    // The structs are destroyed whether or not the write succeeded; a failure returns empty bytes
    // instead of partial output.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        return {};
    }
    return out;
}

// The pixels are passed as they are; see the header for how transparent pixels come out in the
// BMP.
Bytes EncodeBmp(const Picture& picture) {
    return writers::BuildBmp(picture.Width(), picture.Height(), picture.Pixels());
}

} // namespace contentgen
