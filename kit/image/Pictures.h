// Loaded pictures: decoded sheets, the cells cut from them and their textures. Internal to kit/.
#pragma once

#include "image/Bitmap.h"

#include <SDL.h>

#include <memory>

namespace kit {

// One decoded picture file; the pictures cut from it share it.
class Sheet {
public:
    explicit Sheet(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const Bitmap& Pixels() const { return bitmap_; }
    // The sheet as a texture of the renderer: mirrored left to right, and with every pixel
    // opaque, as asked. Made on first use.
    SDL_Texture* Texture(bool mirrored, bool opaque);

private:
    Bitmap bitmap_;
    SDL_Texture* textures_[4] = {};
};

struct Picture {
    std::shared_ptr<Sheet> sheet;
    SDL_Rect cell; // the picture's rectangle in the sheet
};

// The picture of a handle, or null.
const Picture* FindPicture(int handle);
// The size of a picture or an off-screen target; false when the handle names neither.
bool ImageSize(int handle, int* width, int* height);

// The pixels an image call draws from: a picture, or an off-screen target read back.
struct ImageSource {
    const uint32_t* pixels = nullptr;
    int stride = 0;             // pixels per row
    SDL_Rect cell{};            // the usable rectangle within pixels
    Sheet* sheet = nullptr;     // null for a target: no textures to draw with directly
    std::vector<uint32_t> copy; // a target's pixels
    bool forceOpaque = false;
};
bool FindImageSource(int handle, ImageSource& source);

// Drawing of the kit's own textures (text): applies the blend mode, brightness and clip.
void DrawTexture(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color);

void ReleasePictures();

} // namespace kit
