// The kit's one state: the backend, the screens in plain memory, the draw state and the handle
// table. Internal to kit/.
#pragma once

#include "backend/Backend.h"
#include "core/Surface.h"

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
    std::array<uint8_t, 256> keys{}; // held now
    // Keys and joypad bits pressed since the last frame ended: a tap that is over before the
    // next frame reads the input is still read as down during that one frame.
    std::array<uint8_t, 256> tapped{};
    int padBits = 0; // headless joypad
    int padTapped = 0;
    int mouseX = 0, mouseY = 0, mouseButtons = 0;
    bool closeRequested = false;

    void KeyEvent(int scanCode, bool down);
    void PadPressed(int bits) { padTapped |= bits; }
    // The frame has read its input: taps that are over read as up from now on.
    void EndFrame();
    void ReleaseAll();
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
    std::unique_ptr<Surface> front; // what the window shows
    std::unique_ptr<Surface> back;
    SDL_Surface* frontView = nullptr; // the front screen's pixels, as the backend shows them
    int drawScreen = -2;
    bool frontDirty = false;

    int blendMode = 0, blendParam = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    SDL_Rect clip{0, 0, 800, 600};

    InputState input;
    std::mt19937 rng;

    std::map<int, std::unique_ptr<Surface>> targets; // off-screen

    std::function<void(int)> waitHook;
    std::function<void()> presentHook;
};

KitState& State();

// Handles of every kind (pictures, sounds, screens, fonts) come from one counter, so a handle
// never names two things.
int NewHandle();

// The surface of a screen (kScreenFront, kScreenBack or an off-screen target), or null.
Surface* FindSurface(int screen);
// The surface drawing goes to.
Surface& CurrentTarget();
// Makes screen (which must exist) the draw target, under the state's clip rectangle.
void SelectTarget(int screen);
// Notes a draw on the current target (drawing on the front screen shows at the next wait).
void MarkDrawn();
// Size of a draw target.
bool TargetSize(int screen, int* width, int* height);

// Releases every picture, sound and font (at DxLib_End).
void ReleaseMedia();

// Releases an off-screen target; false when the handle names none.
bool ReleaseTarget(int handle);

} // namespace kit
