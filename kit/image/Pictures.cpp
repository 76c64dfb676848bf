// Picture handles: loading through the file layer, cutting into cells, the colour key and release.
// Whether a picture needs blending is decided here, once: a cell whose every pixel is opaque is
// drawn as a plain copy.
#include "image/Pictures.h"

#include "core/DecodeShare.h"
#include "core/KitLog.h"
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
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
// Also cleared by ReleasePictures.
std::optional<uint32_t> gTransColor; // 0xRRGGBB; pictures loaded later lose this colour
// Never destroyed, like the pictures.
DecodeShare<Sheet>& gSharedSheets = *new DecodeShare<Sheet>;

// Reads and decodes a picture file; logs why when it cannot.
std::shared_ptr<Sheet> LoadSheet(const char* call, const char16_t* fileName) {
    if (!State().initialised || !fileName) {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    Bitmap bitmap;
    if (!ReadWholeFile(fileName, bytes, error)) {
        KitLog(std::string(call) + ": \"" + ToUtf8(fileName) + "\": " + error);
        return nullptr;
    }
    // The colour key changes the pixels, so a sheet is shared only under the same key.
    const uint64_t variant = gTransColor ? (uint64_t{1} << 32) | *gTransColor : 0;
    // The cache is checked before decoding, keyed by the file bytes and the colour key. A key of
    // 0xFF00FF gives variant (1 << 32) | 0xFF00FF, so keying black (1 << 32) differs from no key
    // (0).
    if (gShareDecodes) {
        if (auto shared = gSharedSheets.Find(bytes, variant)) {
            return shared;
        }
    }
    if (!DecodeImage(bytes.data(), bytes.size(), bitmap, error)) {
        KitLog(std::string(call) + ": \"" + ToUtf8(fileName) + "\": " + error);
        return nullptr;
    }
    if (gTransColor) {
        for (uint32_t& p : bitmap.pixels) {
            // Only the low 24 bits are compared, so a matching pixel becomes transparent black
            // whatever its alpha.
            if ((p & 0xFFFFFF) == *gTransColor) {
                p = 0;
            }
        }
    }
    // Built after keying, so the sheet's alpha analysis sees the cleared pixels.
    auto sheet = std::make_shared<Sheet>(std::move(bitmap));
    if (gShareDecodes) {
        // The bytes are moved into the cache, so they are not used after this.
        gSharedSheets.Keep(std::move(bytes), variant, sheet);
    }
    return sheet;
}

int AddPicture(std::shared_ptr<Sheet> sheet, const SDL_Rect& cell) {
    int handle = NewHandle();
    // Opacity is judged per cell, since a sheet with alpha can still have fully opaque cells.
    bool opaque = sheet->Opaque(cell);
    // insert_or_assign replaces any picture already stored under a reused handle.
    gPictures.insert_or_assign(handle, Picture{std::move(sheet), cell, opaque});
    return handle;
}

} // namespace

Sheet::Sheet(Bitmap bitmap) : bitmap_(std::move(bitmap)) {
    const auto& px = bitmap_.pixels;
    // hasAlpha_ is true when any pixel's alpha is below 255.
    hasAlpha_ = !std::all_of(px.begin(), px.end(), [](uint32_t p) { return p >= 0xFF000000u; });
    // Most pictures are opaque figures on clear black: already premultiplied, so no copy.
    if (std::all_of(px.begin(), px.end(), [](uint32_t p) { return p >= 0xFF000000u || p == 0; })) {
        // premultiplied_ stays empty on this path.
        return;
    }
    premultiplied_.resize(px.size());
    std::transform(px.begin(), px.end(), premultiplied_.begin(), [](uint32_t p) {
        uint32_t a = p >> 24;
        // Rounds to nearest. For example, a channel of 200 at alpha 128 gives (25600 + 127) / 255
        // = 100.
        auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
        return (a << 24) | channel(16) | channel(8) | channel(0);
    });
}

bool Sheet::Opaque(const SDL_Rect& cell) const {
    // A sheet without alpha answers without scanning.
    if (!hasAlpha_) {
        return true;
    }
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        // The cell row starts at y * sheet width + cell.x, and only cell.w pixels of it are
        // checked.
        auto row = bitmap_.pixels.begin() + static_cast<ptrdiff_t>(y) * bitmap_.width + cell.x;
        if (!std::all_of(row, row + cell.w, [](uint32_t p) { return p >= 0xFF000000u; })) {
            return false;
        }
    }
    return true;
}

pixman_image_t* Picture::View(bool premultiplied) const {
    // One view is built lazily for each pixel form: index 1 for premultiplied, index 0 for
    // straight.
    PixmanImage& view = views_[premultiplied ? 1 : 0];
    if (!view) {
        int stride = sheet->Pixels().width;
        uint32_t* pixels = premultiplied ? sheet->Premultiplied() : sheet->Straight();
        view = ImageOver(pixels + static_cast<size_t>(cell.y) * stride + cell.x, cell.w, cell.h,
                         stride, premultiplied);
    }
    return view.get();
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
    // Falls back to off-screen targets only for non-negative handles once the kit is initialised.
    return handle >= 0 && State().initialised && TargetSize(handle, width, height);
}

void ReleasePictures() {
    // The shared-sheet cache is not cleared here.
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
        // Every slot is set to -1 first, so any failure below leaves no stale handles.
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
    // Cells fill row-major, so only the rows in use need to fit. For example, count 10 with xCount
    // 4 needs 3 rows.
    int rowsNeeded = (count + xCount - 1) / xCount;
    if (int64_t(xCount) * width > px.width || int64_t(rowsNeeded) * height > px.height) {
        kit::KitLog("LoadDivGraph: \"" + kit::ToUtf8(fileName) + "\" (" + std::to_string(px.width) +
                    " x " + std::to_string(px.height) + ") is smaller than " +
                    std::to_string(xCount) + " x " + std::to_string(rowsNeeded) + " cells of " +
                    std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        // Every cell shares the one decoded sheet.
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
    // Only pictures loaded after this call are keyed.
    kit::gTransColor = PackColor(red, green, blue);
    return 0;
}

int ReleaseHandle(int handle) {
    KIT_ENTER("ReleaseHandle", handle);
    // The handle is tried as a picture, then a sound, then a target. The call returns 0 either
    // way.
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
        // Copies the cell row by row into a tightly packed buffer of cell.w pixels per row.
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
