// Start-up and shut-down, the clock and the random numbers.
#include "core/Compose.h"
#include "core/KitLog.h"
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "headless.h"
#include "kit.h"

#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"

#include <cstdlib>

namespace kit {

KitState& State() {
    // Never destroyed: the game's global objects release their pictures and sounds in their
    // destructors, after DxLib_End or at an exit that never reaches it.
    static KitState& state = *new KitState;
    return state;
}

int NewHandle() {
    static int next = 1;
    if (next == 0x7FFFFFFF) {
        next = 1;
    }
    return next++;
}

namespace {

void DestroyFrame(KitState& s) {
    s.targets.clear();
    if (s.frontView) {
        SDL_FreeSurface(s.frontView);
        s.frontView = nullptr;
    }
    s.front.reset();
    s.back.reset();
    ReleaseComposeScratch();
}

bool CreateFrame(KitState& s) {
    try {
        s.front = std::make_unique<Surface>(s.screenWidth, s.screenHeight, false);
        s.back = std::make_unique<Surface>(s.screenWidth, s.screenHeight, false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!s.front->Image() || !s.back->Image()) {
        return false;
    }
    s.front->Fill(0xFF000000u);
    s.back->Fill(0xFF000000u);
    // The backend shows the front screen's own pixels; no copy is made.
    s.frontView =
        SDL_CreateRGBSurfaceWithFormatFrom(s.front->Pixels(), s.screenWidth, s.screenHeight, 32,
                                           s.screenWidth * 4, SDL_PIXELFORMAT_RGB888);
    return s.frontView != nullptr;
}

} // namespace

} // namespace kit

using kit::State;

int SetWindowIconResource(int resourceId) {
    KIT_ENTER("SetWindowIconResource", resourceId);
    // The window keeps SDL's default icon; there is no resource section on this host.
    return 0;
}

int ChangeWindowMode(int windowed) {
    KIT_ENTER("ChangeWindowMode", windowed);
    State().windowed = windowed != 0;
    return 0;
}

int SetGraphMode(int width, int height, int colorDepth, int refreshRate) {
    KIT_ENTER("SetGraphMode", width, height, colorDepth, refreshRate);
    auto& s = State();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || colorDepth != 32) {
        return -1;
    }
    if (s.initialised) {
        return -1; // the frame cannot change size while it runs
    }
    s.screenWidth = width;
    s.screenHeight = height;
    s.colorDepth = colorDepth;
    s.clip = {0, 0, width, height};
    return 0;
}

int SetMainWindowText(const char16_t* caption) {
    KIT_ENTER("SetMainWindowText", caption);
    if (!caption) {
        return -1;
    }
    auto& s = State();
    s.captionUtf8 = kit::ToUtf8(caption);
    if (s.initialised) {
        s.backend->SetCaption(s.captionUtf8);
    }
    return 0;
}

int DxLib_Init() {
    KIT_ENTER("DxLib_Init");
    auto& s = State();
    if (s.initialised) {
        return -1;
    }
    // SDL's own warnings (audio, video drivers) join the kit's messages.
    SDL_LogSetOutputFunction(
        [](void*, int, SDL_LogPriority, const char* message) { kit::KitLog(message); }, nullptr);
    if (s.useHeadless) {
        s.backend = std::make_unique<kit::HeadlessBackend>(s.headlessStartMs, s.input);
    } else {
        s.backend = std::make_unique<kit::SdlBackend>(s.input);
    }
    if (!s.backend->Open(s.screenWidth, s.screenHeight, s.captionUtf8)) {
        s.backend.reset(); // it has said why
        return -1;
    }
    if (!kit::CreateFrame(s)) {
        kit::KitLog("DxLib_Init: no memory for the screens");
        kit::DestroyFrame(s);
        s.backend->Close();
        s.backend.reset();
        return -1;
    }
    s.blendMode = kBlendNone;
    s.blendParam = 255;
    s.brightR = s.brightG = s.brightB = 255;
    s.clip = {0, 0, s.screenWidth, s.screenHeight};
    kit::SelectTarget(kScreenBack);
    s.rng.seed(static_cast<uint32_t>(GetElapsedMilliseconds()));
    s.initialised = true;
    kit::StartSound(!s.useHeadless);
    return 0;
}

int SetWindowUserCloseEnableFlag(int enable) {
    KIT_ENTER("SetWindowUserCloseEnableFlag", enable);
    State().userCloseEnabled = enable != 0;
    return 0;
}

int QueryEndSignal() {
    return kit::EndSignals::Caught();
}

int DxLib_End() {
    KIT_ENTER("DxLib_End");
    auto& s = State();
    if (!s.initialised) {
        return -1;
    }
    kit::ReleaseMedia();
    kit::StopSound();
    kit::DestroyFrame(s);
    s.backend->Close();
    s.backend.reset();
    s.initialised = false;
    return 0;
}

int GetElapsedMilliseconds() {
    auto& s = State();
    uint64_t t =
        s.backend ? s.backend->Ticks() : (s.useHeadless ? s.headlessStartMs : SDL_GetTicks64());
    return static_cast<int>(t & 0x7FFFFFFF);
}

int WaitMilliseconds(int milliseconds) {
    auto& s = State();
    if (s.waitHook) {
        s.waitHook(milliseconds);
    }
    if (!s.initialised) {
        return -1;
    }
    if (s.frontDirty) {
        // Drawing on the front screen shows without a flip (the quit box does so).
        s.backend->Show(s.frontView);
        s.frontDirty = false;
    }
    // The game waits once a frame, after it has read its input.
    s.input.EndFrame();
    s.backend->Wait(milliseconds < 0 ? 0 : milliseconds);
    kit::PumpSound();
    return 0;
}

int PollCloseRequest(int consume) {
    auto& s = State();
    if (s.initialised) {
        s.backend->Pump();
    }
    bool requested = s.input.closeRequested;
    if (consume) {
        s.input.closeRequested = false;
    }
    return requested ? 1 : 0;
}

int GetScreenState(int* width, int* height, int* colorDepth) {
    KIT_ENTER("GetScreenState");
    auto& s = State();
    if (width) {
        *width = s.screenWidth;
    }
    if (height) {
        *height = s.screenHeight;
    }
    if (colorDepth) {
        *colorDepth = s.colorDepth;
    }
    return 0;
}

int GetRandomUpTo(int max) {
    if (max <= 0) {
        return 0;
    }
    // Scaling a 32-bit draw keeps the sequence the same on every standard library.
    uint64_t r = State().rng();
    return static_cast<int>((r * (static_cast<uint64_t>(max) + 1)) >> 32);
}

namespace kit::headless {

void Use(uint32_t startMs) {
    State().useHeadless = true;
    State().headlessStartMs = startMs & 0x7FFFFFFF;
}

void UseReal() {
    State().useHeadless = false;
}

bool Active() {
    return State().useHeadless;
}

void AdvanceClock(uint32_t milliseconds) {
    auto& s = State();
    if (auto* h = dynamic_cast<kit::HeadlessBackend*>(s.backend.get())) {
        h->Advance(milliseconds);
        kit::PumpSound();
    } else if (s.useHeadless) {
        s.headlessStartMs += milliseconds;
    }
}

void OnWait(std::function<void(int)> hook) {
    State().waitHook = std::move(hook);
}

void OnPresent(std::function<void()> hook) {
    State().presentHook = std::move(hook);
}

} // namespace kit::headless
