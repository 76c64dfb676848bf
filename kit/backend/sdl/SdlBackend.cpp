#include "backend/sdl/SdlBackend.h"

#include "core/Input.h"
#include "core/KitLog.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

bool SdlBackend::Open(int width, int height, const std::string& captionUtf8) {
    // Without this, joypad events are dropped while the window has no focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        KitLog(std::string("SDL video: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
        KitLog(std::string("SDL joypad: ") + SDL_GetError() + "; playing without a joypad");
    }
    // X11 has a framebuffer of its own (a shared-memory image): with it the window surface needs
    // no GL renderer, whose stack would cost tens of MB and part of the start for a frame that is
    // drawn in memory anyway. Other drivers keep SDL's choice; the user's environment wins.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow(captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_SHOWN);
    if (!window_) {
        KitLog(std::string("SDL window: ") + SDL_GetError());
        return false;
    }
    for (int i = 0; i < SDL_NumJoysticks() && !controller_ && !joystick_; ++i) {
        OpenPad(i);
    }
    return true;
}

void SdlBackend::Close() {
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
    uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(std::max(milliseconds, 0));
    for (;;) {
        Pump();
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) {
            return;
        }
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
        input_.closeRequested = true;
        if (State().userCloseEnabled) {
            std::exit(0);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (int code = ScanCodeFromSdl(e.key.keysym.scancode)) {
            input_.keys[code] = e.type == SDL_KEYDOWN ? 1 : 0;
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input_.keys.fill(0); // key-up events of an unfocused window never come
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
        if (!controller_ && !joystick_) {
            OpenPad(e.jdevice.which);
        }
        break;
    case SDL_JOYDEVICEREMOVED: {
        SDL_Joystick* open = controller_ ? SDL_GameControllerGetJoystick(controller_) : joystick_;
        if (open && SDL_JoystickInstanceID(open) == e.jdevice.which) {
            ClosePad();
        }
        break;
    }
    default:
        break;
    }
}

void SdlBackend::OpenPad(int deviceIndex) {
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
    lastFrame_ = frame;
    SDL_Surface* ws = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!ws) {
        return;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, nullptr, ws, nullptr);
    SDL_UpdateWindowSurface(window_);
}

int SdlBackend::PadBits() {
    constexpr int kDead = 16000;
    int bits = 0;
    if (controller_) {
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(controller_, b) != 0;
        };
        int ax = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
        int ay = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
        bits |= (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > kDead) ? 1 : 0;
        bits |= (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -kDead) ? 2 : 0;
        bits |= (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > kDead) ? 4 : 0;
        bits |= (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -kDead) ? 8 : 0;
        constexpr SDL_GameControllerButton kButtons[] = {
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        };
        for (size_t i = 0; i < std::size(kButtons); ++i) {
            if (button(kButtons[i])) {
                bits |= 0x10 << i;
            }
        }
    } else if (joystick_) {
        int ax = SDL_JoystickNumAxes(joystick_) > 0 ? SDL_JoystickGetAxis(joystick_, 0) : 0;
        int ay = SDL_JoystickNumAxes(joystick_) > 1 ? SDL_JoystickGetAxis(joystick_, 1) : 0;
        Uint8 hat = SDL_JoystickNumHats(joystick_) > 0 ? SDL_JoystickGetHat(joystick_, 0) : 0;
        bits |= (ay > kDead || (hat & SDL_HAT_DOWN)) ? 1 : 0;
        bits |= (ax < -kDead || (hat & SDL_HAT_LEFT)) ? 2 : 0;
        bits |= (ax > kDead || (hat & SDL_HAT_RIGHT)) ? 4 : 0;
        bits |= (ay < -kDead || (hat & SDL_HAT_UP)) ? 8 : 0;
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
