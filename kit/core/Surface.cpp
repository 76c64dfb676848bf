/*
 * Wraps one packed pixel vector in pixman images: the main image has alpha when asked for, and an
 * extra x8r8g8b8 view of the same pixels serves opaque reads. Fill and SetClip work on those
 * pixels and that image in place.
 */
#include "core/Surface.h"

namespace kit {

PixmanImage ImageOver(uint32_t* pixels, int width, int height, int stride, bool alpha) {
    return PixmanImage(pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width,
                                                height, pixels, stride * 4));
}

Surface::Surface(int width, int height, bool alpha)
    : width_(width), height_(height), alpha_(alpha), pixels_(static_cast<size_t>(width) * height) {
    // The stride equals the width, so rows lie back to back in pixels_.
    image_ = ImageOver(pixels_.data(), width, height, width, alpha);
    if (alpha) {
        opaque_ = ImageOver(pixels_.data(), width, height, width, false);
    }
}

void Surface::Fill(uint32_t argb) {
    pixman_fill(pixels_.data(), width_, 32, 0, 0, width_, height_, argb);
}

void Surface::SetClip(const SDL_Rect& r) {
    pixman_region32_t region;
    pixman_region32_init_rect(&region, r.x, r.y, static_cast<unsigned>(r.w),
                              static_cast<unsigned>(r.h));
    pixman_image_set_clip_region32(image_.get(), &region);
    pixman_region32_fini(&region);
}

} // namespace kit
