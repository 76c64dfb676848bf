// Loaded pictures: decoded sheets and the cells cut from them, ready for pixman. Internal to kit/.
#pragma once

#include "core/Surface.h"
#include "image/Bitmap.h"

#include <SDL.h>

#include <memory>

namespace kit {

// One decoded picture file; the pictures cut from it share it.
class Sheet {
public:
    // Keeps a premultiplied copy beside the decoded pixels only when premultiplying changes
    // them: pixels that are opaque or clear black (as the colour key leaves them) stay as they are.
    explicit Sheet(Bitmap bitmap);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const Bitmap& Pixels() const { return bitmap_; }
    // The decoded pixels (an opaque draw ignores their alpha), or the premultiplied copy.
    uint32_t* Straight() { return bitmap_.pixels.data(); }
    uint32_t* Premultiplied() {
        return premultiplied_.empty() ? Straight() : premultiplied_.data();
    }
    // Every pixel of the cell has alpha 255.
    bool Opaque(const SDL_Rect& cell) const;

private:
    Bitmap bitmap_;
    bool hasAlpha_ = false;
    std::vector<uint32_t> premultiplied_;
};

struct Picture {
    Picture(std::shared_ptr<Sheet> s, const SDL_Rect& c, bool o)
        : sheet(std::move(s)), cell(c), opaque(o) {}

    std::shared_ptr<Sheet> sheet;
    SDL_Rect cell; // the picture's rectangle in the sheet
    bool opaque;   // decided at load: nothing to blend, drawn with SRC
    // The cell as pixman sees it: straight x8r8g8b8 or premultiplied a8r8g8b8. Made on first use.
    pixman_image_t* View(bool premultiplied) const;

private:
    mutable PixmanImage views_[2];
};

// The picture of a handle, or null.
const Picture* FindPicture(int handle);
// The size of a picture or an off-screen target; false when the handle names neither.
bool ImageSize(int handle, int* width, int* height);

void ReleasePictures();

} // namespace kit
