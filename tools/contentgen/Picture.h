// A small RGBA canvas with the primitives the sample pictures are drawn from, and its PNG and BMP
// encodings. Pixels are 0xAARRGGBB; alpha 0 is transparent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace contentgen {

using Bytes = std::vector<uint8_t>;

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    uint32_t Argb() const {
        return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
    Colour Scaled(double factor) const; // brighter (> 1) or darker (< 1), alpha kept
    static Colour FromArgb(uint32_t argb) {
        return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
    }
};

// Six hexadecimal digits RRGGBB, opaque; none for any other text.
std::optional<Colour> ParseColour(std::string_view hex);

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Colour fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t At(int x, int y) const;       // 0 outside
    void Set(int x, int y, Colour colour); // ignored outside
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    void FillRect(int x, int y, int w, int h, Colour colour);
    void FrameRect(int x, int y, int w, int h, int thickness, Colour colour);
    void Disc(double cx, double cy, double radius, Colour colour);
    void Ring(double cx, double cy, double radius, double thickness, Colour colour);
    // A line of the given width with round ends.
    void Stroke(double x1, double y1, double x2, double y2, double width, Colour colour);
    // Every transparent pixel next to an opaque one (4-neighbourhood) takes the colour.
    void Outline(Colour colour);
    // Copies the opaque pixels of source with its top-left corner at (x, y).
    void Blit(const Picture& source, int x, int y);
    // Diagonal lines every spacing pixels inside the rectangle.
    void Hatch(int x, int y, int w, int h, int spacing, Colour colour);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// A 5 x 7 bitmap font of the digits, the capital letters and a few signs, kept here so that no
// system font is needed. Characters it lacks draw as nothing.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
bool HasGlyph(char c);
// Draws text with its top-left corner at (x, y), each font pixel scale x scale, one font pixel
// between characters.
void DrawText(Picture& picture, int x, int y, std::string_view text, int scale, Colour colour);
int TextWidth(std::string_view text, int scale);

// PNG with alpha, no time stamp, so the same picture gives the same bytes.
Bytes EncodePng(const Picture& picture);
// 24-bit BMP, bottom-up; alpha is dropped (transparent pixels take their colour bytes as they
// are, so give them the colour key first).
Bytes EncodeBmp(const Picture& picture);

} // namespace contentgen
