// The kit's one state: the backend, the frame surface with its renderer, the draw state and the
// handle table. Internal to kit/.
#pragma once

#include "backend/Backend.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kit {

constexpr int kMaxPadButtons = 28;

struct InputState {
    std::array<uint8_t, 256> keys{};
    int padBits = 0; // headless joypad
    int mouseX = 0, mouseY = 0, mouseButtons = 0;
    bool closeRequested = false;
};

// An off-screen draw target.
struct Target {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

struct KitState {
    // Settings made before DxLib_Init.
    int screenWidth = 800, screenHeight = 600, colorDepth = 32;
    bool windowed = true;
    std::string captionUtf8;
    bool userCloseEnabled = true;
    bool useHeadless = false;
    uint32_t headlessStartMs = 0;

    bool initialised = false;
    std::unique_ptr<Backend> backend;
    SDL_Surface* frame = nullptr; // the front screen, which the window shows
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr; // the back screen
    SDL_Texture* scratch = nullptr;
    int drawScreen = -2;
    bool frontDirty = false;

    int blendMode = 0, blendParam = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    SDL_Rect clip{0, 0, 800, 600};

    InputState input;
    std::mt19937 rng;

    std::map<int, Target> targets;

    std::function<void(int)> waitHook;
    std::function<void()> presentHook;
};

KitState& State();

// Handles of every kind (pictures, sounds, screens, fonts) come from one counter, so a handle
// never names two things.
int NewHandle();

// Selects the current draw target on the renderer; false when the handle names none.
bool SelectTarget(int screen);
// Size of a draw target.
bool TargetSize(int screen, int* width, int* height);
// Applies the clip rectangle of the state to the renderer for the current target.
void ApplyClip();

// Runs draw() on the current target with the current blend mode. Subtractive blending is a pass
// of our own over the pixels inside bounds, since the software renderer has none.
// The draw callback receives the SDL blend mode and alpha to use for its own primitive.
void DrawBlended(const SDL_Rect& bounds, const std::function<void(SDL_BlendMode, uint8_t)>& draw);

// Releases every picture, sound and font (at DxLib_End).
void ReleaseMedia();

// Releases an off-screen target; false when the handle names none.
bool ReleaseTarget(int handle);
// Pixels of a rectangle of a screen, ARGB8888, row by row.
std::vector<uint32_t> ReadTargetRect(int screen, const SDL_Rect& r);

} // namespace kit
