// The real backend: an SDL window that shows the frame surface, the keyboard, joypad 1 and mouse.
#pragma once

#include "backend/Backend.h"
#include "backend/sdl/EndSignals.h"
#include "core/KitState.h"

#include <memory>

namespace kit {

class SdlBackend : public Backend {
public:
    explicit SdlBackend(InputState& input) : input_(input) {}
    ~SdlBackend() override { Close(); }
    const char* Name() const override { return "SDL"; }
    bool Open(int width, int height, const std::string& captionUtf8) override;
    void Close() override;
    void SetCaption(const std::string& captionUtf8) override;
    uint64_t Ticks() override;
    void Wait(int milliseconds) override;
    void Pump() override;
    void Show(SDL_Surface* frame) override;
    int PadBits() override;

private:
    void OpenPad(int deviceIndex);
    void ClosePad();
    void HandleEvent(const SDL_Event& e);
    // The device's instance id when it is the open joypad.
    bool IsOpenPad(SDL_JoystickID which) const;

    InputState& input_;
    SDL_Window* window_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr; // when the device is no game controller
    SDL_Surface* lastFrame_ = nullptr;
    bool started_ = false;
    std::unique_ptr<EndSignals> endSignals_;
};

} // namespace kit
