// Screens, the draw state and shapes, all on the software renderer's frame surface.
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

SDL_Texture* TextureOf(int screen) {
    auto& s = State();
    if (screen == kScreenBack) {
        return s.back;
    }
    auto it = s.targets.find(screen);
    return it == s.targets.end() ? nullptr : it->second.texture;
}

bool IsScreen(int screen) {
    return screen == kScreenFront || TextureOf(screen) != nullptr;
}

// Pixels of a rectangle of a screen, ARGB8888, tightly packed.
std::vector<uint32_t> ReadRect(int screen, const SDL_Rect& r) {
    auto& s = State();
    std::vector<uint32_t> px(static_cast<size_t>(r.w) * r.h);
    SDL_Texture* keep = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, screen == kScreenFront ? nullptr : TextureOf(screen));
    SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
    SDL_SetRenderTarget(s.renderer, keep);
    ApplyClip(); // a change of target drops the clip rectangle
    return px;
}

void WriteRect(int screen, const SDL_Rect& r, const std::vector<uint32_t>& px) {
    auto& s = State();
    SDL_RenderFlush(s.renderer);
    if (screen == kScreenFront) {
        auto* base = static_cast<uint8_t*>(s.frame->pixels);
        for (int y = 0; y < r.h; ++y) {
            std::copy_n(px.data() + static_cast<size_t>(y) * r.w, r.w,
                        reinterpret_cast<uint32_t*>(base + (r.y + y) * s.frame->pitch) + r.x);
        }
    } else {
        SDL_UpdateTexture(TextureOf(screen), &r, px.data(), r.w * 4);
    }
}

uint8_t Clamp255(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The shape colour under the current brightness.
SDL_Color ShapeColor(unsigned int color) {
    auto& s = State();
    int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    return {Clamp255(r * s.brightR / 255), Clamp255(g * s.brightG / 255),
            Clamp255(b * s.brightB / 255), 255};
}

// Draws a set of filled spans (non-overlapping, so blending touches each pixel once).
int DrawSpans(const std::vector<SDL_Rect>& rects, unsigned int color) {
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    if (rects.empty()) {
        return 0;
    }
    SDL_Rect bounds = rects[0];
    for (const auto& r : rects) {
        SDL_UnionRect(&bounds, &r, &bounds);
    }
    SDL_Color c = ShapeColor(color);
    DrawBlended(bounds, [&](SDL_BlendMode mode, uint8_t alpha) {
        SDL_SetRenderDrawBlendMode(s.renderer, mode);
        SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, alpha);
        SDL_RenderFillRects(s.renderer, rects.data(), static_cast<int>(rects.size()));
    });
    return 0;
}

} // namespace

std::vector<uint32_t> ReadTargetRect(int screen, const SDL_Rect& r) {
    return ReadRect(screen, r);
}

bool TargetSize(int screen, int* width, int* height) {
    auto& s = State();
    if (screen == kScreenFront || screen == kScreenBack) {
        *width = s.screenWidth;
        *height = s.screenHeight;
        return true;
    }
    auto it = s.targets.find(screen);
    if (it == s.targets.end()) {
        return false;
    }
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

bool SelectTarget(int screen) {
    auto& s = State();
    if (!IsScreen(screen)) {
        return false;
    }
    SDL_SetRenderTarget(s.renderer, screen == kScreenFront ? nullptr : TextureOf(screen));
    s.drawScreen = screen;
    ApplyClip();
    return true;
}

void ApplyClip() {
    auto& s = State();
    SDL_RenderSetClipRect(s.renderer, &s.clip);
}

void DrawBlended(const SDL_Rect& bounds, const std::function<void(SDL_BlendMode, uint8_t)>& draw) {
    auto& s = State();
    if (s.drawScreen == kScreenFront) {
        s.frontDirty = true;
    }
    uint8_t param = Clamp255(s.blendParam);
    switch (s.blendMode) {
    case kBlendAlpha:
        draw(SDL_BLENDMODE_BLEND, param);
        return;
    case kBlendAdd:
        draw(SDL_BLENDMODE_ADD, param);
        return;
    case kBlendSub:
        break;
    default:
        draw(SDL_BLENDMODE_BLEND, 255);
        return;
    }
    // Subtractive: draw into the cleared scratch target, then take what it holds away from the
    // target's pixels, scaled by the blend parameter.
    SDL_Rect area;
    if (!SDL_IntersectRect(&bounds, &s.clip, &area)) {
        return;
    }
    int tw = 0, th = 0;
    TargetSize(s.drawScreen, &tw, &th);
    SDL_Rect full{0, 0, std::min(tw, s.screenWidth), std::min(th, s.screenHeight)};
    if (!SDL_IntersectRect(&area, &full, &area)) {
        return;
    }
    int target = s.drawScreen;
    SDL_SetRenderTarget(s.renderer, s.scratch);
    SDL_RenderSetClipRect(s.renderer, &area);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(s.renderer, &area);
    draw(SDL_BLENDMODE_BLEND, 255);
    std::vector<uint32_t> src(static_cast<size_t>(area.w) * area.h);
    SDL_RenderReadPixels(s.renderer, &area, SDL_PIXELFORMAT_ARGB8888, src.data(), area.w * 4);
    SelectTarget(target);
    std::vector<uint32_t> dst = ReadRect(target, area);
    for (size_t i = 0; i < dst.size(); ++i) {
        uint32_t a = src[i], d = dst[i];
        auto sub = [&](int shift) {
            int v = int((d >> shift) & 0xFF) - int((a >> shift) & 0xFF) * param / 255;
            return static_cast<uint32_t>(std::max(v, 0)) << shift;
        };
        dst[i] = (d & 0xFF000000u) | sub(16) | sub(8) | sub(0);
    }
    WriteRect(target, area, dst);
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
    if (!kit::TargetSize(screen, &w, &h)) {
        return -1;
    }
    s.clip = {0, 0, w, h}; // a new target draws everywhere
    return kit::SelectTarget(screen) ? 0 : -1;
}

int QueryDrawTarget() {
    auto& s = State();
    return s.initialised ? s.drawScreen : -1;
}

int ClearDrawScreen() {
    KIT_ENTER("ClearDrawScreen");
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    kit::ApplyClip();
    if (s.drawScreen == kScreenFront) {
        s.frontDirty = true;
    }
    return 0;
}

int PresentFrame() {
    KIT_ENTER("PresentFrame");
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderCopy(s.renderer, s.back, nullptr, nullptr);
    SDL_RenderFlush(s.renderer);
    s.backend->Show(s.frame);
    s.frontDirty = false;
    kit::SelectTarget(s.drawScreen);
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
    if (mode < kBlendNone || mode > kBlendSub) {
        return -1;
    }
    auto& s = State();
    s.blendMode = mode;
    s.blendParam = std::clamp(param, 0, 255);
    return 0;
}

int SetDrawBright(int red, int green, int blue) {
    KIT_ENTER("SetDrawBright", red, green, blue);
    auto& s = State();
    s.brightR = std::clamp(red, 0, 255);
    s.brightG = std::clamp(green, 0, 255);
    s.brightB = std::clamp(blue, 0, 255);
    return 0;
}

int QueryClipRect(int* x1, int* y1, int* x2, int* y2) {
    KIT_ENTER("QueryClipRect");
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
    int w = s.screenWidth, h = s.screenHeight;
    if (s.initialised) {
        kit::TargetSize(s.drawScreen, &w, &h);
    }
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    if (x2 < x1 || y2 < y1) {
        return -1;
    }
    s.clip = {x1, y1, x2 - x1, y2 - y1};
    if (s.initialised) {
        kit::ApplyClip();
    }
    return 0;
}

unsigned int PackColor(int red, int green, int blue) {
    return (static_cast<unsigned>(std::clamp(red, 0, 255)) << 16) |
           (static_cast<unsigned>(std::clamp(green, 0, 255)) << 8) |
           static_cast<unsigned>(std::clamp(blue, 0, 255));
}

int FillRectangle(int x1, int y1, int x2, int y2, unsigned int color) {
    KIT_ENTER("FillRectangle", x1, y1, x2, y2, color);
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    if (x1 == x2 || y1 == y2) {
        return 0;
    }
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
    int w = x2 - x1, h = y2 - y1;
    if (w == 0 || h == 0) {
        return 0;
    }
    std::vector<SDL_Rect> edges{{x1, y1, w, 1}};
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
    auto half = [](int r, int dy) {
        return dy > r ? -1
                      : static_cast<int>(std::floor(std::sqrt(double(r) * r - double(dy) * dy)));
    };
    std::vector<SDL_Rect> spans;
    for (int dy = -radius; dy <= radius; ++dy) {
        int outer = half(radius, std::abs(dy));
        int inner = fill ? -1 : half(radius - 1, std::abs(dy));
        if (inner < 0) {
            spans.push_back({x - outer, y + dy, 2 * outer + 1, 1});
        } else {
            spans.push_back({x - outer, y + dy, outer - inner, 1});
            spans.push_back({x + inner + 1, y + dy, outer - inner, 1});
        }
    }
    return kit::DrawSpans(spans, color);
}

int DrawSegment(int x1, int y1, int x2, int y2, unsigned int color) {
    KIT_ENTER("DrawSegment", x1, y1, x2, y2, color);
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    SDL_Rect bounds{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1,
                    std::abs(y2 - y1) + 1};
    SDL_Color c = kit::ShapeColor(color);
    kit::DrawBlended(bounds, [&](SDL_BlendMode mode, uint8_t alpha) {
        SDL_SetRenderDrawBlendMode(s.renderer, mode);
        SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, alpha);
        SDL_RenderDrawLine(s.renderer, x1, y1, x2, y2);
    });
    return 0;
}

int CreateOffscreenTarget(int width, int height, int useAlpha) {
    KIT_ENTER("CreateOffscreenTarget", width, height, useAlpha);
    auto& s = State();
    if (!s.initialised || width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return -1;
    }
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        return -1;
    }
    SDL_SetTextureBlendMode(t, useAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Texture* keep = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, t);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, useAlpha ? 0 : 255);
    SDL_RenderClear(s.renderer);
    SDL_SetRenderTarget(s.renderer, keep);
    kit::ApplyClip();
    int handle = kit::NewHandle();
    s.targets[handle] = {t, width, height};
    return handle;
}

namespace kit {

bool ReleaseTarget(int handle) {
    auto& s = State();
    auto it = s.targets.find(handle);
    if (it == s.targets.end()) {
        return false;
    }
    if (s.drawScreen == handle) {
        s.clip = {0, 0, s.screenWidth, s.screenHeight};
        SelectTarget(kScreenBack);
    }
    SDL_DestroyTexture(it->second.texture);
    s.targets.erase(it);
    return true;
}

} // namespace kit

namespace kit::headless {

std::vector<uint32_t> ReadScreen(int screen, int* width, int* height) {
    auto& s = State();
    int w = 0, h = 0;
    if (!s.initialised || !kit::TargetSize(screen, &w, &h)) {
        return {};
    }
    std::vector<uint32_t> px = kit::ReadRect(screen, {0, 0, w, h});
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
    return !px.empty() && kit::WritePngRgb(path, px.data(), w, h);
}

} // namespace kit::headless
