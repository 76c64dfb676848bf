// Picture handles: loading through the file layer, cutting into cells, the colour key and release.
#include "image/Pictures.h"

#include "core/KitLog.h"
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "core/Utf.h"
#include "file/FileLayer.h"
#include "headless.h"
#include "image/ImageDecoder.h"
#include "kit.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kit {

namespace {

// Never destroyed, like the kit's state (see State).
std::map<int, Picture>& gPictures = *new std::map<int, Picture>;
std::optional<uint32_t> gTransColor; // 0xRRGGBB; pictures loaded later lose this colour

// Reads and decodes a picture file; logs why when it cannot.
std::shared_ptr<Sheet> LoadSheet(const char* call, const char16_t* fileName) {
    if (!State().initialised || !fileName) {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    Bitmap bitmap;
    if (!ReadWholeFile(fileName, bytes, error) ||
        !DecodeImage(bytes.data(), bytes.size(), bitmap, error)) {
        KitLog(std::string(call) + ": \"" + ToUtf8(fileName) + "\": " + error);
        return nullptr;
    }
    if (gTransColor) {
        for (uint32_t& p : bitmap.pixels) {
            if ((p & 0xFFFFFF) == *gTransColor) {
                p = 0;
            }
        }
    }
    return std::make_shared<Sheet>(std::move(bitmap));
}

int AddPicture(std::shared_ptr<Sheet> sheet, const SDL_Rect& cell) {
    int handle = NewHandle();
    gPictures[handle] = {std::move(sheet), cell};
    return handle;
}

} // namespace

Sheet::~Sheet() {
    for (SDL_Texture* t : textures_) {
        if (t) {
            SDL_DestroyTexture(t);
        }
    }
}

SDL_Texture* Sheet::Texture(bool mirrored, bool opaque) {
    SDL_Texture*& t = textures_[(mirrored ? 1 : 0) | (opaque ? 2 : 0)];
    if (t) {
        return t;
    }
    int w = bitmap_.width, h = bitmap_.height;
    std::vector<uint32_t> px(bitmap_.pixels);
    for (int y = 0; mirrored && y < h; ++y) {
        std::reverse(px.begin() + static_cast<ptrdiff_t>(y) * w,
                     px.begin() + static_cast<ptrdiff_t>(y + 1) * w);
    }
    if (opaque) {
        for (uint32_t& p : px) {
            p |= 0xFF000000u;
        }
    }
    t = SDL_CreateTexture(State().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w,
                          h);
    if (!t) {
        KitLog(std::string("picture texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

const Picture* FindPicture(int handle) {
    auto it = gPictures.find(handle);
    return it == gPictures.end() ? nullptr : &it->second;
}

bool ImageSize(int handle, int* width, int* height) {
    if (const Picture* p = FindPicture(handle)) {
        *width = p->cell.w;
        *height = p->cell.h;
        return true;
    }
    return handle >= 0 && State().initialised && TargetSize(handle, width, height);
}

void ReleasePictures() {
    gPictures.clear();
    gTransColor.reset();
}

} // namespace kit

int LoadImageFile(const char16_t* fileName, int reserved) {
    KIT_ENTER("LoadImageFile", fileName, reserved);
    auto sheet = kit::LoadSheet("LoadImageFile", fileName);
    if (!sheet) {
        return -1;
    }
    SDL_Rect cell{0, 0, sheet->Pixels().width, sheet->Pixels().height};
    return kit::AddPicture(std::move(sheet), cell);
}

int LoadDivGraph(const char16_t* fileName, int count, int xCount, int yCount, int width, int height,
                 int* handles) {
    KIT_ENTER("LoadDivGraph", fileName, count, xCount, yCount, width, height);
    if (handles) {
        std::fill_n(handles, std::max(count, 0), -1);
    }
    if (!handles || count <= 0 || xCount <= 0 || yCount <= 0 || width <= 0 || height <= 0 ||
        int64_t(count) > int64_t(xCount) * yCount) {
        kit::KitLog("LoadDivGraph: impossible cut of " + std::to_string(count) + " cells");
        return -1;
    }
    auto sheet = kit::LoadSheet("LoadDivGraph", fileName);
    if (!sheet) {
        return -1;
    }
    const kit::Bitmap& px = sheet->Pixels();
    int rowsNeeded = (count + xCount - 1) / xCount;
    if (int64_t(xCount) * width > px.width || int64_t(rowsNeeded) * height > px.height) {
        kit::KitLog("LoadDivGraph: \"" + kit::ToUtf8(fileName) + "\" (" + std::to_string(px.width) +
                    " x " + std::to_string(px.height) + ") is smaller than " +
                    std::to_string(xCount) + " x " + std::to_string(rowsNeeded) + " cells of " +
                    std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        handles[i] =
            kit::AddPicture(sheet, {(i % xCount) * width, (i / xCount) * height, width, height});
    }
    return 0;
}

int GetGraphSize(int handle, int* width, int* height) {
    KIT_ENTER("GetGraphSize", handle);
    int w = 0, h = 0;
    if (!kit::ImageSize(handle, &w, &h)) {
        return -1;
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
    return 0;
}

int SetTransColor(int red, int green, int blue) {
    KIT_ENTER("SetTransColor", red, green, blue);
    kit::gTransColor = PackColor(red, green, blue);
    return 0;
}

int ReleaseHandle(int handle) {
    KIT_ENTER("ReleaseHandle", handle);
    if (!kit::gPictures.erase(handle) && !kit::ReleaseSound(handle)) {
        kit::ReleaseTarget(handle);
    }
    return 0;
}

namespace kit::headless {

std::vector<uint32_t> ReadPicture(int handle, int* width, int* height) {
    const kit::Picture* p = kit::FindPicture(handle);
    if (!p) {
        return {};
    }
    std::vector<uint32_t> out;
    const kit::Bitmap& px = p->sheet->Pixels();
    for (int y = 0; y < p->cell.h; ++y) {
        const uint32_t* row = &px.pixels[static_cast<size_t>(p->cell.y + y) * px.width + p->cell.x];
        out.insert(out.end(), row, row + p->cell.w);
    }
    if (width) {
        *width = p->cell.w;
    }
    if (height) {
        *height = p->cell.h;
    }
    return out;
}

} // namespace kit::headless
