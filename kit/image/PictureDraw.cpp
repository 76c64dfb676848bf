// The image drawing calls. A picture is placed by mapping each destination pixel's centre back
// into the picture (nearest sample), so that the kit's integer coordinates decide which pixels
// are drawn; straight, unrotated draws take the renderer's own copy with integer rectangles.
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "image/Pictures.h"
#include "kit.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Where a part of an image goes: its point (cx, cy) (part coordinates, before any mirroring)
// lands at (x, y); the part is scaled by (sx, sy), a negative scale mirroring it, then turned
// clockwise by angle about that point.
struct Placement {
    SDL_Rect part; // relative to the image's cell; may reach outside it
    double cx, cy, sx, sy, angle, x, y;
};

// The streaming texture that carries transformed pixels to the renderer.
SDL_Texture* gScratch = nullptr;
int gScratchW = 0, gScratchH = 0;

SDL_Texture* Scratch(int w, int h) {
    if (gScratch && w <= gScratchW && h <= gScratchH) {
        return gScratch;
    }
    if (gScratch) {
        SDL_DestroyTexture(gScratch);
    }
    gScratchW = std::max(w, gScratchW);
    gScratchH = std::max(h, gScratchH);
    gScratch = SDL_CreateTexture(State().renderer, SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, gScratchW, gScratchH);
    if (gScratch) {
        SDL_SetTextureBlendMode(gScratch, SDL_BLENDMODE_BLEND);
    } else {
        gScratchW = gScratchH = 0;
    }
    return gScratch;
}

SDL_Color Brightness() {
    auto& s = State();
    return {static_cast<uint8_t>(s.brightR), static_cast<uint8_t>(s.brightG),
            static_cast<uint8_t>(s.brightB), 255};
}

// First pixel whose centre lies at or after the edge.
int FirstPixel(double edge) {
    return static_cast<int>(std::ceil(edge - 0.5));
}

// The drawable area: the clip rectangle within the current target.
SDL_Rect DrawArea() {
    auto& s = State();
    int tw = 0, th = 0;
    TargetSize(s.drawScreen, &tw, &th);
    SDL_Rect full{0, 0, tw, th}, area{};
    SDL_IntersectRect(&full, &s.clip, &area);
    return area;
}

// An unrotated, upright part of a picture at a whole-number scale: the renderer copies it
// straight.
bool TryStraightCopy(const ImageSource& src, const Placement& p, bool opaque) {
    SDL_Rect inCell{0, 0, src.cell.w, src.cell.h};
    SDL_Rect part = p.part;
    // Whole-number scales only: the renderer's stretch samples other scales differently.
    bool wholeScale =
        std::abs(p.sx) >= 1 && std::trunc(p.sx) == p.sx && p.sy >= 1 && std::trunc(p.sy) == p.sy;
    if (!src.sheet || p.angle != 0.0 || !wholeScale || !SDL_HasIntersection(&inCell, &part)) {
        return false;
    }
    SDL_Rect both{};
    SDL_IntersectRect(&inCell, &part, &both);
    if (!SDL_RectEquals(&both, &part)) {
        return false;
    }
    double e0 = p.x - p.sx * p.cx, e1 = p.x + p.sx * (part.w - p.cx);
    double top = p.y - p.sy * p.cy, bottom = p.y + p.sy * (part.h - p.cy);
    int left = FirstPixel(std::min(e0, e1)), right = FirstPixel(std::max(e0, e1));
    int y0 = FirstPixel(top), y1 = FirstPixel(bottom);
    if (right <= left || y1 <= y0) {
        return true; // nothing to draw
    }
    bool mirrored = p.sx < 0;
    SDL_Texture* texture = src.sheet->Texture(mirrored, opaque);
    if (!texture) {
        return true;
    }
    int sheetW = src.sheet->Pixels().width;
    SDL_Rect from{src.cell.x + part.x, src.cell.y + part.y, part.w, part.h};
    if (mirrored) {
        from.x = sheetW - from.x - from.w;
    }
    DrawTexture(texture, from, {left, y0, right - left, y1 - y0}, {255, 255, 255, 255});
    return true;
}

int Floor(double v) {
    int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

// Narrows [first, last) to the pixels i where lo <= start + step * i < hi, give or take one
// (each pixel is still checked).
void NarrowSpan(double start, double step, int lo, int hi, int& first, int& last) {
    if (step == 0) {
        if (start < lo || start >= hi + 1) {
            last = first;
        }
        return;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    if (step < 0) {
        std::swap(a, b);
    }
    a = std::clamp(a, -2.0, double(last) + 2), b = std::clamp(b, -2.0, double(last) + 2);
    first = std::max(first, static_cast<int>(std::floor(a)) - 1);
    last = std::max(first, std::min(last, static_cast<int>(std::ceil(b)) + 1));
}

// Any placement: each destination pixel's centre is mapped back into the part.
void TransformedCopy(const ImageSource& src, const Placement& p, bool opaque) {
    const SDL_Rect& part = p.part;
    double c = std::cos(p.angle), s = std::sin(p.angle);
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (int corner = 0; corner < 4; ++corner) {
        double u = ((corner & 1) ? part.w : 0) - p.cx, v = ((corner & 2) ? part.h : 0) - p.cy;
        double dx = c * u * p.sx - s * v * p.sy, dy = s * u * p.sx + c * v * p.sy;
        minX = std::min(minX, p.x + dx), maxX = std::max(maxX, p.x + dx);
        minY = std::min(minY, p.y + dy), maxY = std::max(maxY, p.y + dy);
    }
    SDL_Rect area = DrawArea();
    double lo = -1e6, hi = 1e6; // keeps absurd placements inside int range
    int x0 = std::max(FirstPixel(std::clamp(minX, lo, hi)), area.x);
    int x1 = std::min(FirstPixel(std::clamp(maxX, lo, hi)), area.x + area.w);
    int y0 = std::max(FirstPixel(std::clamp(minY, lo, hi)), area.y);
    int y1 = std::min(FirstPixel(std::clamp(maxY, lo, hi)), area.y + area.h);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    int w = x1 - x0, h = y1 - y0;
    SDL_Texture* scratch = Scratch(w, h);
    void* locked = nullptr;
    int pitch = 0;
    SDL_Rect box{0, 0, w, h};
    if (!scratch || SDL_LockTexture(scratch, &box, &locked, &pitch) != 0) {
        return;
    }
    // Inverse map: part coordinate = centre + R(-angle) (d) / scale.
    double ux = c / p.sx, uy = s / p.sx, vx = -s / p.sy, vy = c / p.sy;
    // Part pixels that lie inside the cell.
    int uMin = std::max(0, -part.x), uMax = std::min(part.w, src.cell.w - part.x);
    int vMin = std::max(0, -part.y), vMax = std::min(part.h, src.cell.h - part.y);
    const uint32_t alphaOr = opaque ? 0xFF000000u : 0;
    for (int j = 0; j < h; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + j * pitch);
        double dx = x0 + 0.5 - p.x, dy = y0 + j + 0.5 - p.y;
        // The bias keeps a pixel centre that lies on a part's edge (within rounding) inside,
        // as the straight copy does.
        constexpr double kEdge = 1e-9;
        double u0 = p.cx + ux * dx + uy * dy + kEdge, v0 = p.cy + vx * dx + vy * dy + kEdge;
        int first = 0, last = w;
        NarrowSpan(u0, ux, uMin, uMax, first, last);
        NarrowSpan(v0, vx, vMin, vMax, first, last);
        std::fill(row, row + w, 0u);
        double u = u0 + ux * first, v = v0 + vx * first;
        for (int i = first; i < last; ++i, u += ux, v += vx) {
            int fu = Floor(u), fv = Floor(v);
            if (fu >= uMin && fu < uMax && fv >= vMin && fv < vMax) {
                int sx = src.cell.x + part.x + fu, sy = src.cell.y + part.y + fv;
                row[i] = src.pixels[static_cast<size_t>(sy) * src.stride + sx] | alphaOr;
            }
        }
    }
    SDL_UnlockTexture(scratch);
    DrawTexture(scratch, box, {x0, y0, w, h}, {255, 255, 255, 255});
}

int DrawImage(int handle, const Placement& p, int transparent) {
    auto& s = State();
    if (!s.initialised || !std::isfinite(p.sx) || !std::isfinite(p.sy) || !std::isfinite(p.angle) ||
        p.part.w < 0 || p.part.h < 0) {
        return -1;
    }
    ImageSource src;
    if (!FindImageSource(handle, src)) {
        return -1;
    }
    if (p.part.w == 0 || p.part.h == 0 || p.sx == 0 || p.sy == 0) {
        return 0;
    }
    bool opaque = !transparent || src.forceOpaque;
    if (!TryStraightCopy(src, p, opaque)) {
        TransformedCopy(src, p, opaque);
    }
    return 0;
}

// The rotated calls: turn mirrors the part first, the centre being a point of the mirror image.
Placement Rotated(int x, int y, SDL_Rect part, double cx, double cy, double scale, double angle,
                  int turn) {
    if (turn) {
        return {part, part.w - cx, cy, -scale, scale, angle, double(x), double(y)};
    }
    return {part, cx, cy, scale, scale, angle, double(x), double(y)};
}

Placement Stretched(int x1, int y1, int x2, int y2, SDL_Rect part) {
    double sx = part.w ? double(x2 - x1) / part.w : 0, sy = part.h ? double(y2 - y1) / part.h : 0;
    return {part, 0, 0, sx, sy, 0, double(x1), double(y1)};
}

} // namespace

void DrawTexture(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color) {
    auto& s = State();
    SDL_Color bright = Brightness();
    uint8_t r = static_cast<uint8_t>(color.r * bright.r / 255);
    uint8_t g = static_cast<uint8_t>(color.g * bright.g / 255);
    uint8_t b = static_cast<uint8_t>(color.b * bright.b / 255);
    DrawBlended(dst, [&](SDL_BlendMode mode, uint8_t alpha) {
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_RenderCopy(s.renderer, texture, &src, &dst);
    });
}

bool FindImageSource(int handle, ImageSource& source) {
    if (const Picture* p = FindPicture(handle)) {
        source.pixels = p->sheet->Pixels().pixels.data();
        source.stride = p->sheet->Pixels().width;
        source.cell = p->cell;
        source.sheet = p->sheet.get();
        return true;
    }
    auto& s = State();
    auto it = s.targets.find(handle);
    if (it == s.targets.end()) {
        return false;
    }
    SDL_Rect all{0, 0, it->second.width, it->second.height};
    source.copy = ReadTargetRect(handle, all);
    source.pixels = source.copy.data();
    source.stride = all.w;
    source.cell = all;
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(it->second.texture, &mode);
    source.forceOpaque = mode == SDL_BLENDMODE_NONE;
    return true;
}

void ReleasePictureDrawing() {
    if (gScratch) {
        SDL_DestroyTexture(gScratch);
        gScratch = nullptr;
        gScratchW = gScratchH = 0;
    }
}

} // namespace kit

int DrawImageRotated(int x, int y, double scale, double angle, int handle, int transparent,
                     int turn) {
    KIT_ENTER("DrawImageRotated", x, y, scale, angle, handle, transparent, turn);
    int w = 0, h = 0;
    if (!kit::ImageSize(handle, &w, &h)) {
        return -1;
    }
    return kit::DrawImage(handle,
                          kit::Rotated(x, y, {0, 0, w, h}, w / 2.0, h / 2.0, scale, angle, turn),
                          transparent);
}

int DrawImageRotatedAbout(int x, int y, int centerX, int centerY, double scale, double angle,
                          int handle, int transparent, int turn) {
    KIT_ENTER("DrawImageRotatedAbout", x, y, centerX, centerY, scale, angle, handle, transparent,
              turn);
    int w = 0, h = 0;
    if (!kit::ImageSize(handle, &w, &h)) {
        return -1;
    }
    return kit::DrawImage(handle,
                          kit::Rotated(x, y, {0, 0, w, h}, centerX, centerY, scale, angle, turn),
                          transparent);
}

int DrawImagePartRotated(int x, int y, int srcX, int srcY, int width, int height, int centerX,
                         int centerY, double scale, double angle, int handle, int transparent,
                         int turn) {
    KIT_ENTER("DrawImagePartRotated", x, y, srcX, srcY, width, height, centerX, centerY, scale,
              angle, handle, transparent, turn);
    return kit::DrawImage(
        handle,
        kit::Rotated(x, y, {srcX, srcY, width, height}, centerX, centerY, scale, angle, turn),
        transparent);
}

int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int transparent) {
    KIT_ENTER("DrawExtendGraph", x1, y1, x2, y2, handle, transparent);
    int w = 0, h = 0;
    if (!kit::ImageSize(handle, &w, &h)) {
        return -1;
    }
    return kit::DrawImage(handle, kit::Stretched(x1, y1, x2, y2, {0, 0, w, h}), transparent);
}

int DrawImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int width,
                           int height, int handle, int transparent) {
    KIT_ENTER("DrawImagePartStretched", x1, y1, x2, y2, srcX, srcY, width, height, handle,
              transparent);
    return kit::DrawImage(handle, kit::Stretched(x1, y1, x2, y2, {srcX, srcY, width, height}),
                          transparent);
}
