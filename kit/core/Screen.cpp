// Screens, the draw state and shapes, all on surfaces in plain memory.
#include "core/Compose.h"
#include "core/KitState.h"
#include "core/Trace.h"
#include "headless.h"
#include "image/PngWriter.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {

// Draws a set of filled spans (non-overlapping, so blending touches each pixel once).
int DrawSpans(const std::vector<SDL_Rect>& rects, unsigned int color) {
    // Nothing is drawn before DxLib_Init, when no target exists.
    if (!State().initialised) {
        return -1;
    }
    for (const SDL_Rect& r : rects) {
        // The color's top byte is dropped, so only its red, green and blue reach the compose step.
        ComposeColor(color & 0xFFFFFF, r);
    }
    return 0;
}

// Moves far corners (x1 <= x2, y1 <= y2) to just outside the draw target, so that widths never
// overflow and edges that lay off the target stay off it.
void CutToTarget(int& x1, int& y1, int& x2, int& y2) {
    // When TargetSize fails the size stays 0 by 0, which pushes every corner to -1 or 1.
    int w = 0, h = 0;
    TargetSize(State().drawScreen, &w, &h);
    // Example: on an 800-wide target, x1 = -5000 and x2 = 10000 become -1 and 801; the width of
    // 802 cannot overflow, and both edges still lie one pixel off the target.
    x1 = std::clamp(x1, -1, w + 1);
    x2 = std::clamp(x2, -1, w + 1);
    y1 = std::clamp(y1, -1, h + 1);
    y2 = std::clamp(y2, -1, h + 1);
}

} // namespace

Surface* FindSurface(int screen) {
    auto& s = State();
    // The two screens are checked before the map of off-screen targets.
    if (screen == kScreenFront) {
        return s.front.get();
    }
    if (screen == kScreenBack) {
        return s.back.get();
    }
    auto it = s.targets.find(screen);
    return it == s.targets.end() ? nullptr : it->second.get();
}

Surface& CurrentTarget() {
    // Dereferenced unchecked: SetDrawScreen refuses unknown screens, and ReleaseTarget moves
    // drawing off a target before erasing it.
    return *FindSurface(State().drawScreen);
}

void MarkDrawn() {
    auto& s = State();
    if (s.drawScreen == kScreenFront) {
        // WaitMilliseconds shows the front screen once this is set, without a flip.
        s.frontDirty = true;
    }
}

bool TargetSize(int screen, int* width, int* height) {
    auto& s = State();
    // The two screens always have the screen size, even before DxLib_Init; on false, width and
    // height are left untouched.
    if (screen == kScreenFront || screen == kScreenBack) {
        *width = s.screenWidth;
        *height = s.screenHeight;
        return true;
    }
    auto it = s.targets.find(screen);
    if (it == s.targets.end()) {
        return false;
    }
    *width = it->second->Width();
    *height = it->second->Height();
    return true;
}

} // namespace kit

using kit::State;

int SetDrawScreen(int screen) {
    KIT_ENTER("SetDrawScreen", screen);
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    int w = 0, h = 0;
    // An unknown handle is refused before the clip or target changes.
    if (!kit::TargetSize(screen, &w, &h)) {
        return -1;
    }
    s.clip = {0, 0, w, h}; // a new target draws everywhere
    // SelectTarget applies s.clip, so the clip is reset first.
    kit::SelectTarget(screen);
    return 0;
}

int QueryDrawTarget() {
    auto& s = State();
    // -1 before DxLib_Init, when no target is selected.
    return s.initialised ? s.drawScreen : -1;
}

int ClearDrawScreen() {
    KIT_ENTER("ClearDrawScreen");
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    kit::CurrentTarget().Fill(0xFF000000u); // the whole target, whatever the clip
    // A clear of the front screen then shows at the next wait.
    kit::MarkDrawn();
    return 0;
}

int PresentFrame() {
    KIT_ENTER("PresentFrame");
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    // The whole back screen is copied, whatever the clip, into the pixels that frontView wraps, so
    // Show sees the new frame without another copy.
    std::copy_n(s.back->Pixels(), size_t(s.screenWidth) * s.screenHeight, s.front->Pixels());
    s.backend->Show(s.frontView);
    // Anything drawn on the front screen was overwritten by the copy, so the next wait has nothing
    // more to show.
    s.frontDirty = false;
    // Runs after the frame is shown, so a test hook sees what the window shows.
    if (s.presentHook) {
        s.presentHook();
    }
    return 0;
}

int GetDrawBlendMode(int* mode, int* param) {
    KIT_ENTER("GetDrawBlendMode");
    auto& s = State();
    if (mode) {
        *mode = s.blendMode;
    }
    if (param) {
        *param = s.blendParam;
    }
    return 0;
}

int SetDrawBlendMode(int mode, int param) {
    KIT_ENTER("SetDrawBlendMode", mode, param);
    // Modes outside kBlendNone to kBlendSub are refused and leave the state as it was.
    if (mode < kBlendNone || mode > kBlendSub) {
        return -1;
    }
    auto& s = State();
    s.blendMode = mode;
    // Out-of-range parameters are clamped, not refused: 300 becomes 255 and -4 becomes 0.
    s.blendParam = std::clamp(param, 0, 255);
    return 0;
}

int SetDrawBright(int red, int green, int blue) {
    KIT_ENTER("SetDrawBright", red, green, blue);
    auto& s = State();
    // Each channel is clamped to 0 to 255 on its own; nothing here draws with them.
    s.brightR = std::clamp(red, 0, 255);
    s.brightG = std::clamp(green, 0, 255);
    s.brightB = std::clamp(blue, 0, 255);
    return 0;
}

int QueryClipRect(int* x1, int* y1, int* x2, int* y2) {
    KIT_ENTER("QueryClipRect");
    // The clip is stored as x, y, width, height; the far corners returned are exclusive, so {10,
    // 20, 100, 50} gives 10, 20, 110, 70.
    const SDL_Rect& c = State().clip;
    if (x1) {
        *x1 = c.x;
    }
    if (y1) {
        *y1 = c.y;
    }
    if (x2) {
        *x2 = c.x + c.w;
    }
    if (y2) {
        *y2 = c.y + c.h;
    }
    return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
    KIT_ENTER("SetClipRect", x1, y1, x2, y2);
    auto& s = State();
    // Before DxLib_Init the corners are clamped to the screen size set so far.
    int w = s.screenWidth, h = s.screenHeight;
    if (s.initialised) {
        kit::TargetSize(s.drawScreen, &w, &h);
    }
    // Corners are clamped before the order test, so (-10, 0, 900, 600) on an 800 by 600 target
    // gives the whole target; equal corners give an empty clip, which is accepted.
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    if (x2 < x1 || y2 < y1) {
        return -1;
    }
    s.clip = {x1, y1, x2 - x1, y2 - y1};
    // Before DxLib_Init the rectangle is only stored, and DxLib_Init resets the clip to the whole
    // screen.
    if (s.initialised) {
        kit::CurrentTarget().SetClip(s.clip);
    }
    return 0;
}

unsigned int PackColor(int red, int green, int blue) {
    // Each channel is clamped and packed as 0xRRGGBB, so (255, 128, -3) gives 0xFF8000.
    return (static_cast<unsigned>(std::clamp(red, 0, 255)) << 16) |
           (static_cast<unsigned>(std::clamp(green, 0, 255)) << 8) |
           static_cast<unsigned>(std::clamp(blue, 0, 255));
}

int FillRectangle(int x1, int y1, int x2, int y2, unsigned int color) {
    KIT_ENTER("FillRectangle", x1, y1, x2, y2, color);
    // Corners may come in either order; the far corner is exclusive, so (10, 10, 13, 12) fills 3
    // by 2 pixels.
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    // A rectangle with no width or no height returns 0 even before DxLib_Init.
    if (x1 == x2 || y1 == y2) {
        return 0;
    }
    kit::CutToTarget(x1, y1, x2, y2);
    return kit::DrawSpans({{x1, y1, x2 - x1, y2 - y1}}, color);
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color) {
    KIT_ENTER("DrawRectangle", x1, y1, x2, y2, color);
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    if (x1 == x2 || y1 == y2) {
        return 0;
    }
    kit::CutToTarget(x1, y1, x2, y2);
    // The outline is one pixel wide and each pixel is drawn once: the side edges run only between
    // the top and bottom rows.
    int w = x2 - x1, h = y2 - y1;
    std::vector<SDL_Rect> edges{{x1, y1, w, 1}};
    // Example: with w = 1 and h = 5 this draws the top, the bottom and a left column of 3, and
    // skips the right column, which would be the same one.
    if (h > 1) {
        edges.push_back({x1, y2 - 1, w, 1});
    }
    if (h > 2) {
        edges.push_back({x1, y1 + 1, 1, h - 2});
        if (w > 1) {
            edges.push_back({x2 - 1, y1 + 1, 1, h - 2});
        }
    }
    return kit::DrawSpans(edges, color);
}

int DrawCircleShape(int x, int y, int radius, unsigned int color, int fill) {
    KIT_ENTER("DrawCircleShape", x, y, radius, color, fill);
    if (radius < 0) {
        return -1;
    }
    // Half the width of the row dy away from the centre for radius r, or -1 when the row lies
    // outside the circle.
    auto half = [](int r, int64_t dy) {
        return dy > r
                   ? -1
                   : static_cast<int64_t>(std::floor(std::sqrt(double(r) * r - double(dy) * dy)));
    };
    // Only the rows and columns on the target become spans, so a huge radius costs nothing.
    int w = 0, h = 0;
    kit::TargetSize(State().drawScreen, &w, &h);
    std::vector<SDL_Rect> spans;
    // Columns are clamped to the target, and a span left empty is dropped.
    auto span = [&](int64_t from, int64_t to, int64_t row) {
        from = std::max<int64_t>(from, 0);
        to = std::min<int64_t>(to, w - 1);
        if (from <= to) {
            spans.push_back({int(from), int(row), int(to - from + 1), 1});
        }
    };
    // Rows run only where y + dy lies within 0 to h - 1.
    const int64_t first = std::max<int64_t>(-int64_t(radius), -int64_t(y));
    const int64_t last = std::min<int64_t>(radius, int64_t(h) - 1 - y);
    for (int64_t dy = first; dy <= last; ++dy) {
        const int64_t outer = half(radius, std::abs(dy));
        // An outline keeps only the pixels outside the disk of radius - 1. For radius 3, row 0
        // gives x ± 3, and row 3 gives the single pixel x because the inner half is -1; radius 0
        // gives one pixel.
        const int64_t inner = fill ? -1 : half(radius - 1, std::abs(dy));
        if (inner < 0) {
            span(x - outer, x + outer, y + dy);
        } else {
            span(x - outer, x - inner - 1, y + dy);
            span(x + inner + 1, x + outer, y + dy);
        }
    }
    return kit::DrawSpans(spans, color);
}

int DrawSegment(int x1, int y1, int x2, int y2, unsigned int color) {
    KIT_ENTER("DrawSegment", x1, y1, x2, y2, color);
    if (!State().initialised) {
        return -1;
    }
    int w = 0, h = 0;
    kit::TargetSize(State().drawScreen, &w, &h);
    // A segment lying wholly beyond one side of the target draws nothing and returns 0.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= w ||
        std::min(y1, y2) >= h) {
        return 0;
    }
    // Both ends included; each row's run of the Bresenham line is one span. Only rows on the
    // target are kept, and the walk stops once the line has left it for good (it never turns
    // back), so far-off ends cost no memory.
    std::vector<SDL_Rect> spans;
    // The deltas are 64-bit so that ends far apart cannot overflow; dy is kept negative, as the
    // error test below uses it.
    int64_t dx = std::abs(int64_t(x2) - x1), dy = -std::abs(int64_t(y2) - y1);
    int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int64_t error = dx + dy;
    auto gone = [&](int x, int y) {
        return (stepX > 0 ? x >= w : x < 0) || (stepY > 0 ? y >= h : y < 0);
    };
    // runStart is the x where the current row's run began.
    for (int x = x1, y = y1, runStart = x1;;) {
        bool last = x == x2 && y == y2;
        int64_t e2 = 2 * error;
        // Both steps are decided from the error before either is taken, so a diagonal step moves x
        // and y at once.
        bool moveX = !last && e2 >= dy, moveY = !last && e2 <= dx;
        bool end = last || gone(x, y);
        // A row's run is pushed when y is about to change or the walk ends. Example: (0, 0) to (4,
        // 1) gives x 0 to 1 on row 0 and x 2 to 4 on row 1.
        if ((end || moveY) && y >= 0 && y < h) {
            spans.push_back({std::min(runStart, x), y, std::abs(x - runStart) + 1, 1});
        }
        if (end) {
            break;
        }
        if (moveX) {
            error += dy;
            x += stepX;
        }
        if (moveY) {
            error += dx;
            y += stepY;
            runStart = x;
        }
    }
    return kit::DrawSpans(spans, color);
}

int CreateOffscreenTarget(int width, int height, int useAlpha) {
    KIT_ENTER("CreateOffscreenTarget", width, height, useAlpha);
    auto& s = State();
    // The same size limits as SetGraphMode.
    if (!s.initialised || width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return -1;
    }
    std::unique_ptr<kit::Surface> t;
    try {
        t = std::make_unique<kit::Surface>(width, height, useAlpha != 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // A pixman image that could not be made fails the call too.
    if (!t->Image()) {
        return -1;
    }
    // An alpha target starts fully transparent, any other opaque black.
    t->Fill(useAlpha ? 0 : 0xFF000000u);
    // The handle comes from the counter shared with pictures, sounds and fonts.
    int handle = kit::NewHandle();
    s.targets[handle] = std::move(t);
    return handle;
}

namespace kit {

void SelectTarget(int screen) {
    auto& s = State();
    s.drawScreen = screen;
    // The caller sets s.clip first: SetDrawScreen, ReleaseTarget and DxLib_Init all do.
    CurrentTarget().SetClip(s.clip);
}

bool ReleaseTarget(int handle) {
    auto& s = State();
    auto it = s.targets.find(handle);
    if (it == s.targets.end()) {
        return false;
    }
    // Drawing moves back to the back screen, with a full clip, before the erase, so the draw
    // target is never a freed surface.
    if (s.drawScreen == handle) {
        s.clip = {0, 0, s.screenWidth, s.screenHeight};
        SelectTarget(kScreenBack);
    }
    s.targets.erase(it);
    return true;
}

} // namespace kit

namespace kit::headless {

std::vector<uint32_t> ReadScreen(int screen, int* width, int* height) {
    // Before DxLib_Init or for an unknown screen the result is empty and width and height are left
    // untouched.
    const kit::Surface* surface = State().initialised ? kit::FindSurface(screen) : nullptr;
    if (!surface) {
        return {};
    }
    int w = surface->Width(), h = surface->Height();
    std::vector<uint32_t> px(surface->Pixels(), surface->Pixels() + size_t(w) * h);
    for (auto& p : px) {
        p &= 0xFFFFFF; // blending leaves the alpha byte below 255; it is not part of the picture
    }
    if (width) {
        *width = w;
    }
    if (height) {
        *height = h;
    }
    return px;
}

bool SaveScreenPng(int screen, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint32_t> px = ReadScreen(screen, &w, &h);
    // An empty read returns false without writing a file.
    return !px.empty() && kit::WritePngRgb(path, px.data(), w, h);
}

} // namespace kit::headless
