// A picture in plain memory that the kit draws into with pixman: the front and back screens and
// the off-screen targets. Internal to kit/.
#pragma once

#include <SDL.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

// A pixman image over pixels held elsewhere (stride in pixels); they must outlive it.
PixmanImage ImageOver(uint32_t* pixels, int width, int height, int stride, bool alpha);

class Surface {
public:
    // alpha: premultiplied a8r8g8b8, else x8r8g8b8 (the alpha byte is free).
    Surface(int width, int height, bool alpha);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasAlpha() const { return alpha_; }
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }
    pixman_image_t* Image() const { return image_.get(); }
    // The same pixels seen without alpha: what an opaque draw of this surface reads.
    pixman_image_t* OpaqueImage() const { return opaque_ ? opaque_.get() : image_.get(); }

    void Fill(uint32_t argb);
    // Limits drawing into the surface to r (already within it).
    void SetClip(const SDL_Rect& r);

private:
    int width_, height_;
    bool alpha_;
    std::vector<uint32_t> pixels_;
    PixmanImage image_, opaque_;
};

} // namespace kit
