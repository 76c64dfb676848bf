#include "core/Compose.h"

#include "core/KitState.h"
#include "kit.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kit {

namespace {

std::vector<uint32_t> gScratch;

// A solid image of 8-bit channels as pixman stores them (premultiplied unless used as a
// component-alpha mask, whose channels are alphas of their own).
PixmanImage Solid(int r, int g, int b, int a, bool componentAlpha = false) {
    auto wide = [](int v) { return static_cast<uint16_t>(v * 257); };
    pixman_color_t c{wide(r), wide(g), wide(b), wide(a)};
    PixmanImage image(pixman_image_create_solid_fill(&c));
    if (image && componentAlpha) {
        pixman_image_set_component_alpha(image.get(), 1);
    }
    return image;
}

int Scale255(int v, int by) {
    return (v * by + 127) / 255;
}

// The part of area that the current target and its clip let through; false when none.
bool Visible(const SDL_Rect& area, SDL_Rect& out) {
    auto& s = State();
    MarkDrawn();
    Surface& t = CurrentTarget();
    SDL_Rect full{0, 0, t.Width(), t.Height()};
    return SDL_IntersectRect(&area, &s.clip, &out) && SDL_IntersectRect(&out, &full, &out);
}

// Subtractive blending, which pixman has no operator for: draw() puts the premultiplied source
// into a cleared scratch the size of r, whose pixels are then taken away from the target's,
// scaled by the blend parameter.
void Subtract(const SDL_Rect& r, const std::function<void(pixman_image_t* scratch)>& draw) {
    gScratch.assign(static_cast<size_t>(r.w) * r.h, 0);
    PixmanImage scratch = ImageOver(gScratch.data(), r.w, r.h, r.w, true);
    if (!scratch) {
        return;
    }
    draw(scratch.get());
    Surface& t = CurrentTarget();
    const uint32_t param = static_cast<uint32_t>(State().blendParam);
    for (int y = 0; y < r.h; ++y) {
        uint32_t* d = t.Pixels() + static_cast<size_t>(r.y + y) * t.Width() + r.x;
        const uint32_t* a = gScratch.data() + static_cast<size_t>(y) * r.w;
        for (int x = 0; x < r.w; ++x) {
            uint32_t out = d[x] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t dc = (d[x] >> shift) & 0xFF, ac = ((a[x] >> shift) & 0xFF) * param / 255;
                out |= (dc > ac ? dc - ac : 0) << shift;
            }
            d[x] = out;
        }
    }
}

} // namespace

void ComposePicture(pixman_image_t* source, int sourceX, int sourceY, bool opaque, bool fills,
                    const SDL_Rect& area) {
    auto& s = State();
    SDL_Rect r;
    if (!Visible(area, r)) {
        return;
    }
    sourceX += r.x - area.x;
    sourceY += r.y - area.y;
    auto lay = [&](pixman_op_t op, pixman_image_t* mask, pixman_image_t* dst, int dx, int dy) {
        pixman_image_composite32(op, source, mask, dst, sourceX, sourceY, 0, 0, dx, dy, r.w, r.h);
    };
    pixman_image_t* target = CurrentTarget().Image();
    bool white = s.brightR == 255 && s.brightG == 255 && s.brightB == 255;
    if (s.blendMode == kBlendSub) {
        PixmanImage tint = white ? nullptr : Solid(s.brightR, s.brightG, s.brightB, 255, true);
        Subtract(r,
                 [&](pixman_image_t* scratch) { lay(PIXMAN_OP_ADD, tint.get(), scratch, 0, 0); });
        return;
    }
    int p = s.blendMode == kBlendNone ? 255 : s.blendParam;
    // Brightness (and the blend parameter with it) as a component-alpha mask.
    PixmanImage tint = white ? nullptr
                             : Solid(Scale255(s.brightR, p), Scale255(s.brightG, p),
                                     Scale255(s.brightB, p), p, true);
    PixmanImage fade = p == 255 ? nullptr : Solid(0, 0, 0, p);
    if (s.blendMode == kBlendAdd) {
        lay(PIXMAN_OP_ADD, tint ? tint.get() : fade.get(), target, r.x, r.y);
    } else if (opaque && fills && p == 255) {
        lay(PIXMAN_OP_SRC, tint.get(), target, r.x, r.y);
    } else if (!tint) {
        lay(PIXMAN_OP_OVER, fade.get(), target, r.x, r.y);
    } else {
        // OVER through a component-alpha mask would keep the target by each channel's tint
        // rather than by the picture's alpha: take the alpha's share away, then add the tinted
        // picture.
        lay(PIXMAN_OP_OUT_REVERSE, fade.get(), target, r.x, r.y);
        lay(PIXMAN_OP_ADD, tint.get(), target, r.x, r.y);
    }
}

void ComposeColor(uint32_t rgb, const SDL_Rect& area, pixman_image_t* coverage) {
    auto& s = State();
    SDL_Rect r;
    if (!Visible(area, r)) {
        return;
    }
    int cx = r.x - area.x, cy = r.y - area.y;
    int red = Scale255((rgb >> 16) & 0xFF, s.brightR),
        green = Scale255((rgb >> 8) & 0xFF, s.brightG), blue = Scale255(rgb & 0xFF, s.brightB);
    if (s.blendMode == kBlendSub) {
        PixmanImage color = Solid(red, green, blue, 255);
        Subtract(r, [&](pixman_image_t* scratch) {
            pixman_image_composite32(PIXMAN_OP_ADD, color.get(), coverage, scratch, 0, 0, cx, cy, 0,
                                     0, r.w, r.h);
        });
        return;
    }
    int p = s.blendMode == kBlendNone ? 255 : s.blendParam;
    PixmanImage color = Solid(Scale255(red, p), Scale255(green, p), Scale255(blue, p), p);
    pixman_op_t op = s.blendMode == kBlendAdd            ? PIXMAN_OP_ADD
                     : (p == 255 && coverage == nullptr) ? PIXMAN_OP_SRC
                                                         : PIXMAN_OP_OVER;
    pixman_image_composite32(op, color.get(), coverage, CurrentTarget().Image(), 0, 0, cx, cy, r.x,
                             r.y, r.w, r.h);
}

void ReleaseComposeScratch() {
    gScratch = {};
}

} // namespace kit
