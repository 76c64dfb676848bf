// The image drawing calls, through pixman. A picture is placed by mapping each target pixel's
// centre back into the picture and taking the pixel it falls in (nearest); a centre that falls
// exactly on the edge between two picture pixels takes the one before (left or above), as pixman
// rounds (kit.h).
#include "core/Compose.h"
#include "core/KitState.h"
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

// The pixels an image call draws from: a picture, or an off-screen target.
struct Source {
    uint32_t* pixels = nullptr;
    int stride = 0;                     // pixels per row
    SDL_Rect cell{};                    // the usable rectangle within pixels
    bool blend = false;                 // premultiplied pixels with alpha, else opaque ones
    pixman_image_t* cellView = nullptr; // a ready image of the whole cell, if any
    std::vector<uint32_t> copy;         // a target drawn onto itself
};

bool FindSource(int handle, bool transparent, Source& src) {
    if (const Picture* p = FindPicture(handle)) {
        src.blend = transparent && !p->opaque;
        src.pixels = src.blend ? p->sheet->Premultiplied() : p->sheet->Straight();
        src.stride = p->sheet->Pixels().width;
        src.cell = p->cell;
        src.cellView = p->View(src.blend);
        return true;
    }
    auto& s = State();
    auto it = s.targets.find(handle);
    if (it == s.targets.end()) {
        return false;
    }
    Surface& t = *it->second;
    src.blend = transparent && t.HasAlpha();
    src.stride = t.Width();
    src.cell = {0, 0, t.Width(), t.Height()};
    src.pixels = t.Pixels();
    if (&t == &CurrentTarget()) {
        src.copy.assign(t.Pixels(), t.Pixels() + static_cast<size_t>(t.Width()) * t.Height());
        src.pixels = src.copy.data();
    }
    return true;
}

// The target pixels [first, last) whose centres map into (0, size] of the source along one axis,
// where u = c + (X + 0.5 - x) / scale: the pixels taking a source pixel under pixman's rounding.
void AxisSpan(double c, double x, double scale, int size, int& first, int& last) {
    constexpr double kFar = 1e7; // keeps absurd placements inside int range
    double a = std::clamp(x - 0.5 - c * scale, -kFar, kFar);
    double b = std::clamp(x - 0.5 + (size - c) * scale, -kFar, kFar);
    if (scale > 0) { // X in (a, b]
        first = static_cast<int>(std::floor(a)) + 1;
        last = static_cast<int>(std::floor(b)) + 1;
    } else { // X in [b, a)
        first = static_cast<int>(std::ceil(b));
        last = static_cast<int>(std::ceil(a));
    }
}

// The part of [x0, x1) x [y0, y1) inside the current target; false when none.
bool OnTarget(int x0, int y0, int x1, int y1, SDL_Rect& area) {
    Surface& t = CurrentTarget();
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, t.Width()), y1 = std::min(y1, t.Height());
    area = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

// Sets the map from target pixels (relative to the composited area) to the source:
// u = ux X + uy Y + tu, v = vx X + vy Y + tv. false when it does not fit pixman's 16.16 numbers,
// which only a picture shrunk far below a pixel needs.
bool SetMapping(pixman_image_t* image, const double (&m)[6], pixman_repeat_t repeat) {
    pixman_fixed_t f[6];
    for (int i = 0; i < 6; ++i) {
        if (!(std::abs(m[i]) < 32000)) {
            return false;
        }
        f[i] = static_cast<pixman_fixed_t>(std::lround(m[i] * 65536));
    }
    pixman_transform_t t{{{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(image, repeat);
    return true;
}

// An unturned placement: the drawn pixels form an exact rectangle, so an opaque picture replaces
// them outright.
void DrawUpright(pixman_image_t* image, bool blend, int w, int h, double cx, double cy,
                 const Placement& p) {
    int x0, x1, y0, y1;
    AxisSpan(cx, p.x, p.sx, w, x0, x1);
    AxisSpan(cy, p.y, p.sy, h, y0, y1);
    SDL_Rect area;
    if (!OnTarget(x0, y0, x1, y1, area)) {
        return;
    }
    if (p.sx == 1 && p.sy == 1) {
        // A plain copy: source pixel ceil(u) - 1 is X shifted by a whole number.
        pixman_image_set_transform(image, nullptr);
        pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
        int shiftX = static_cast<int>(std::ceil(cx + 0.5 - p.x)) - 1;
        int shiftY = static_cast<int>(std::ceil(cy + 0.5 - p.y)) - 1;
        ComposePicture(image, area.x + shiftX, area.y + shiftY, !blend, true, area);
        return;
    }
    // Padding: a centre that 16.16 rounding puts just outside takes the edge pixel.
    double m[6] = {1 / p.sx, 0,        cx + (area.x - p.x) / p.sx,
                   0,        1 / p.sy, cy + (area.y - p.y) / p.sy};
    if (SetMapping(image, m, PIXMAN_REPEAT_PAD)) {
        ComposePicture(image, 0, 0, !blend, true, area);
    }
}

// A turned placement: every pixel of the bounding box is mapped; those outside the picture take
// nothing.
void DrawTurned(pixman_image_t* image, bool blend, int w, int h, double cx, double cy,
                const Placement& p) {
    double c = std::cos(p.angle), s = std::sin(p.angle);
    double px[4], py[4]; // the corners of the placed picture
    for (int corner = 0; corner < 4; ++corner) {
        double u = ((corner & 1) ? w : 0) - cx, v = ((corner & 2) ? h : 0) - cy;
        px[corner] = p.x + c * u * p.sx - s * v * p.sy;
        py[corner] = p.y + s * u * p.sx + c * v * p.sy;
    }
    constexpr double kFar = 1e7;
    auto inRange = [&](double v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    auto [minY, maxY] = std::minmax({py[0], py[1], py[2], py[3]});
    auto [minX, maxX] = std::minmax({px[0], px[1], px[2], px[3]});
    SDL_Rect area;
    if (!OnTarget(inRange(std::floor(minX)), inRange(std::floor(minY)), inRange(std::ceil(maxX)),
                  inRange(std::ceil(maxY)), area)) {
        return;
    }
    // Inverse map: source = centre + R(-angle) (d) / scale, d measured from (x, y).
    double ux = c / p.sx, uy = s / p.sx, vx = -s / p.sy, vy = c / p.sy;
    double dx = area.x - p.x, dy = area.y - p.y;
    double m[6] = {ux, uy, cx + ux * dx + uy * dy, vx, vy, cy + vx * dx + vy * dy};
    if (SetMapping(image, m, PIXMAN_REPEAT_NONE)) {
        ComposePicture(image, 0, 0, !blend, false, area);
    }
}

int DrawImage(int handle, const Placement& p, int transparent) {
    auto& s = State();
    if (!s.initialised || !std::isfinite(p.sx) || !std::isfinite(p.sy) || !std::isfinite(p.angle) ||
        p.part.w < 0 || p.part.h < 0) {
        return -1;
    }
    Source src;
    if (!FindSource(handle, transparent != 0, src)) {
        return -1;
    }
    const SDL_Rect& part = p.part;
    // The part's pixels that lie inside the cell.
    int64_t uMin = std::max<int64_t>(0, -int64_t(part.x)),
            uMax = std::min<int64_t>(part.w, int64_t(src.cell.w) - part.x);
    int64_t vMin = std::max<int64_t>(0, -int64_t(part.y)),
            vMax = std::min<int64_t>(part.h, int64_t(src.cell.h) - part.y);
    if (uMax <= uMin || vMax <= vMin || p.sx == 0 || p.sy == 0) {
        return 0;
    }
    int w = static_cast<int>(uMax - uMin), h = static_cast<int>(vMax - vMin);
    pixman_image_t* image = src.cellView;
    PixmanImage own;
    if (!image || w != src.cell.w || h != src.cell.h) {
        size_t first = static_cast<size_t>(src.cell.y + part.y + vMin) * src.stride +
                       static_cast<size_t>(src.cell.x + part.x + uMin);
        own = ImageOver(src.pixels + first, w, h, src.stride, src.blend);
        image = own.get();
    }
    if (!image) {
        return -1;
    }
    if (p.angle == 0.0) {
        DrawUpright(image, src.blend, w, h, p.cx - uMin, p.cy - vMin, p);
    } else {
        DrawTurned(image, src.blend, w, h, p.cx - uMin, p.cy - vMin, p);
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
