// What a kit backend provides: the host side of the window, the clock and the input devices.
// Drawing never depends on the backend: both draw into the same frame surface.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace kit {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Opens the window (or nothing) for a frame of the given size.
    virtual bool Open(int width, int height, const std::string& captionUtf8) = 0;
    virtual void Close() = 0;
    virtual void SetCaption(const std::string& captionUtf8) = 0;
    // Milliseconds since an arbitrary start, not wrapped.
    virtual uint64_t Ticks() = 0;
    // Lets the given time pass while host events flow into the input state.
    virtual void Wait(int milliseconds) = 0;
    // Processes pending host events without waiting.
    virtual void Pump() = 0;
    // Shows the frame surface.
    virtual void Show(SDL_Surface* frame) = 0;
    // Joypad 1 bits (1 down, 2 left, 4 right, 8 up, buttons from 0x10).
    virtual int PadBits() = 0;
};

} // namespace kit
