// The backend for tests and tools: no window, no devices, a virtual clock.
#pragma once

#include "backend/Backend.h"
#include "core/KitState.h"

namespace kit {

class HeadlessBackend : public Backend {
public:
    // The clock starts at startMs and moves only through Wait and Advance. PadBits reports the
    // padBits of the InputState passed in here.
    HeadlessBackend(uint32_t startMs, InputState& input) : now_(startMs), input_(input) {}
    const char* Name() const override { return "headless"; }
    bool Open(int, int, const std::string&) override { return true; }
    void Close() override {}
    void SetCaption(const std::string&) override {}
    uint64_t Ticks() override { return now_; }
    // Negative waits leave the clock where it is, so Ticks never goes backwards.
    void Wait(int milliseconds) override { now_ += milliseconds > 0 ? milliseconds : 0; }
    void Pump() override {}
    void Show(SDL_Surface*) override {}
    int PadBits() override { return input_.padBits; }
    // Moves the clock without the Wait call a frame would make.
    void Advance(uint32_t milliseconds) { now_ += milliseconds; }

private:
    uint64_t now_;
    InputState& input_;
};

} // namespace kit
