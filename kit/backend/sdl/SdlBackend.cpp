/*
 * Opens the game's SDL window and feeds host events into the shared InputState. Open first refuses
 * when no display can be seen, then starts SDL, rejects a video driver it picked itself that shows
 * nothing, creates the window, opens at most one joypad and installs EndSignals. Wait and Pump
 * pass every pending event to HandleEvent, which updates keys, mouse and pad presses and follows
 * joypad hotplug. PadBits reads the open device's live state when called. Show blits the frame and
 * remembers it, so an expose event can repaint it. Close undoes Open in reverse.
 */
#include "backend/sdl/SdlBackend.h"

#include "core/Input.h"
#include "core/KitLog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kit {

namespace {

// Video drivers that SDL may fall back to and that show nothing.
constexpr const char* kInvisibleDrivers[] = {"dummy", "offscreen", "evdev"};

// The joypad bits of the game controller's buttons: the pad's directions, then the buttons from
// 0x10 up.
constexpr std::pair<SDL_GameControllerButton, int> kControllerBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
    {SDL_CONTROLLER_BUTTON_A, 0x10},
    {SDL_CONTROLLER_BUTTON_B, 0x20},
    {SDL_CONTROLLER_BUTTON_X, 0x40},
    {SDL_CONTROLLER_BUTTON_Y, 0x80},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x200},
    {SDL_CONTROLLER_BUTTON_BACK, 0x400},
    {SDL_CONTROLLER_BUTTON_START, 0x800},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x1000},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x2000},
};

// Linear search of kControllerBits; a button the table does not list gives 0, so PadPressed gets
// no bit for it.
int ControllerBit(int button) {
    for (const auto& [b, bit] : kControllerBits) {
        if (b == button) {
            return bit;
        }
    }
    return 0;
}

// A diagonal sets two bits: down and right together give 0x1 | 0x4 = 0x5. A centred hat gives 0.
int HatBits(Uint8 hat) {
    return ((hat & SDL_HAT_DOWN) ? 0x1 : 0) | ((hat & SDL_HAT_LEFT) ? 0x2 : 0) |
           ((hat & SDL_HAT_RIGHT) ? 0x4 : 0) | ((hat & SDL_HAT_UP) ? 0x8 : 0);
}

// An empty value counts as unset, so an empty SDL_VIDEODRIVER does not get past the display check.
bool IsSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}

// A window nobody can see would leave a game running that only SIGKILL stops.
bool Refuse(const std::string& why) {
    // Always returns false, so Open can end with return Refuse(...).
    KitTellPlayer("cannot open the game's window: " + why +
                  ". Start the game from a desktop session, or under xvfb-run for a virtual "
                  "screen.");
    return false;
}

} // namespace

bool SdlBackend::Open(int width, int height, const std::string& captionUtf8) {
    // Checked before SDL_Init, so nothing is started when no window could appear.
    if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        return Refuse("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // Without this, joypad events are dropped while the window has no focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would turn Ctrl+C and SIGTERM into a close request, which only opens the quit box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only video and events start here. Joypads start separately below, so their failure cannot
    // stop the game.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Refuse(std::string("no display could be opened (") + SDL_GetError() + ")");
    }
    // Set before the checks that follow, so after any later refusal Close (also run by the
    // destructor) still quits SDL.
    started_ = true;
    // Only when SDL chose it itself: a driver named in SDL_VIDEODRIVER is the user's choice.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : kInvisibleDrivers) {
        if (driver && !IsSet("SDL_VIDEODRIVER") && SDL_strcmp(driver, invisible) == 0) {
            return Refuse(std::string("SDL's video driver \"") + driver + "\" shows no window");
        }
    }
    // A failure is only logged and Open goes on without a joypad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
        KitLog(std::string("SDL joypad: ") + SDL_GetError() + "; playing without a joypad");
    }
    // X11 has a framebuffer of its own (a shared-memory image): with it the window surface needs
    // no GL renderer, whose stack would cost tens of MB and part of the start for a frame that is
    // drawn in memory anyway. Other drivers keep SDL's choice; the user's environment wins.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11") {
        // Set before the window, and with it the window surface, is created.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow(captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_SHOWN);
    if (!window_) {
        return Refuse(std::string("SDL: ") + SDL_GetError());
    }
    // Opens one pad at most: the loop stops at the first index that yields a controller or a
    // joystick. Pads plugged in later come through SDL_JOYDEVICEADDED.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_ && !joystick_; ++i) {
        OpenPad(i);
    }
    // Installed last, so signals are caught only once the window is open. Close resets it first,
    // which puts the earlier handlers back.
    endSignals_ = std::make_unique<EndSignals>();
    return true;
}

// Each step checks its own state, so Close may run repeatedly or after a failed Open.
void SdlBackend::Close() {
    endSignals_.reset();
    ClosePad();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_VIDEO |
                          SDL_INIT_EVENTS);
        started_ = false;
    }
    // Dropped so that an expose after a reopen cannot blit a surface from before.
    lastFrame_ = nullptr;
}

void SdlBackend::SetCaption(const std::string& captionUtf8) {
    if (window_) {
        SDL_SetWindowTitle(window_, captionUtf8.c_str());
    }
}

uint64_t SdlBackend::Ticks() {
    return SDL_GetTicks64();
}

void SdlBackend::Wait(int milliseconds) {
    // A negative time counts as zero: Wait(-5) still pumps once and returns.
    uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(std::max(milliseconds, 0));
    for (;;) {
        Pump();
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) {
            return;
        }
        // Sleeps at most 4 ms between pumps. Wait(10) from t pumps at t, t+4, t+8 and t+10,
        // sleeping 4, 4, then 2.
        SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(deadline - now, 4)));
    }
}

void SdlBackend::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
    }
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // Set before the exit check, so when user close is off the game sees the request itself.
        // When it is on, the process ends at once with status 0, without Close.
        input_.closeRequested = true;
        if (State().userCloseEnabled) {
            std::exit(0);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys outside the scan table (code 0) and auto-repeats are ignored, so a held key gives a
        // single press.
        if (int code = ScanCodeFromSdl(e.key.keysym.scancode); code && !e.key.repeat) {
            input_.KeyEvent(code, e.type == SDL_KEYDOWN);
        }
        break;
    // Joypad buttons are read from the device when the game asks; the events only make sure that
    // a press over before then is not lost.
    case SDL_CONTROLLERBUTTONDOWN:
        // Events from any device other than the open pad are ignored.
        if (controller_ && IsOpenPad(e.cbutton.which)) {
            input_.PadPressed(ControllerBit(e.cbutton.button));
        }
        break;
    case SDL_JOYBUTTONDOWN:
        // Button n gives 0x10 << n, so button 3 gives 0x80. Buttons from kMaxPadButtons up are
        // dropped.
        if (joystick_ && IsOpenPad(e.jbutton.which) && e.jbutton.button < kMaxPadButtons) {
            input_.PadPressed(0x10 << e.jbutton.button);
        }
        break;
    case SDL_JOYHATMOTION:
        // Only the first hat gives directions, as in PadBits.
        if (joystick_ && IsOpenPad(e.jhat.which) && e.jhat.hat == 0) {
            input_.PadPressed(HatBits(e.jhat.value));
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input_.ReleaseAll(); // key-up events of an unfocused window never come
            input_.mouseButtons = 0;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && lastFrame_) {
            Show(lastFrame_);
        }
        break;
    case SDL_MOUSEMOTION:
        input_.mouseX = e.motion.x;
        input_.mouseY = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Buttons other than left, right and middle give 0 and leave mouseButtons unchanged.
        int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                  : e.button.button == SDL_BUTTON_RIGHT  ? 2
                  : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                         : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            input_.mouseButtons |= bit;
        } else {
            input_.mouseButtons &= ~bit;
        }
        input_.mouseX = e.button.x;
        input_.mouseY = e.button.y;
        break;
    }
    case SDL_JOYDEVICEADDED:
        // Taken only while no pad is open. A pad that was already connected when the open one is
        // removed stays closed until it is added again.
        if (!controller_ && !joystick_) {
            OpenPad(e.jdevice.which);
        }
        break;
    case SDL_JOYDEVICEREMOVED:
        // Removal of any other device is ignored.
        if (IsOpenPad(e.jdevice.which)) {
            ClosePad();
        }
        break;
    default:
        break;
    }
}

bool SdlBackend::IsOpenPad(SDL_JoystickID which) const {
    // With a game controller open, its underlying joystick supplies the instance id; otherwise the
    // raw joystick does.
    SDL_Joystick* open = controller_ ? SDL_GameControllerGetJoystick(controller_) : joystick_;
    return open && SDL_JoystickInstanceID(open) == which;
}

void SdlBackend::OpenPad(int deviceIndex) {
    // The controller mapping is tried first. When the device is no controller, or opening it
    // fails, the raw joystick is opened instead, so at most one of the two is set.
    if (SDL_IsGameController(deviceIndex)) {
        controller_ = SDL_GameControllerOpen(deviceIndex);
    }
    if (!controller_) {
        joystick_ = SDL_JoystickOpen(deviceIndex);
    }
}

void SdlBackend::ClosePad() {
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (joystick_) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
}

void SdlBackend::Show(SDL_Surface* frame) {
    // Remembered even when there is no window surface, for the expose repaint.
    lastFrame_ = frame;
    SDL_Surface* ws = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!ws) {
        return;
    }
    // Blend mode none makes the blit copy the pixels rather than blend them over the window's old
    // contents.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, nullptr, ws, nullptr);
    SDL_UpdateWindowSurface(window_);
}

int SdlBackend::PadBits() {
    // Stick values run from -32768 to 32767, and Y grows downward. Beyond ±16000 counts as a
    // direction, so ay = 20000 sets 0x1 (down).
    constexpr int kDead = 16000;
    int bits = 0;
    if (controller_) {
        int ax = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
        int ay = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
        bits |= ay > kDead ? 1 : 0;
        bits |= ax < -kDead ? 2 : 0;
        bits |= ax > kDead ? 4 : 0;
        bits |= ay < -kDead ? 8 : 0;
        for (const auto& [button, bit] : kControllerBits) {
            if (SDL_GameControllerGetButton(controller_, button)) {
                bits |= bit;
            }
        }
    } else if (joystick_) {
        // Axes 0 and 1 are taken as X and Y, and are read only when the device has them.
        int ax = SDL_JoystickNumAxes(joystick_) > 0 ? SDL_JoystickGetAxis(joystick_, 0) : 0;
        int ay = SDL_JoystickNumAxes(joystick_) > 1 ? SDL_JoystickGetAxis(joystick_, 1) : 0;
        Uint8 hat = SDL_JoystickNumHats(joystick_) > 0 ? SDL_JoystickGetHat(joystick_, 0) : 0;
        bits |= HatBits(hat);
        bits |= ay > kDead ? 1 : 0;
        bits |= ax < -kDead ? 2 : 0;
        bits |= ax > kDead ? 4 : 0;
        bits |= ay < -kDead ? 8 : 0;
        // Uses the same 0x10 << i mapping as SDL_JOYBUTTONDOWN, capped at kMaxPadButtons buttons.
        int n = std::min(SDL_JoystickNumButtons(joystick_), kMaxPadButtons);
        for (int i = 0; i < n; ++i) {
            if (SDL_JoystickGetButton(joystick_, i)) {
                bits |= 0x10 << i;
            }
        }
    }
    return bits;
}

} // namespace kit
