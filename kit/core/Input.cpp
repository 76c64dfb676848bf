// Keyboard, joypad and mouse as the game reads them.
#include "core/Input.h"

#include "core/KitState.h"
#include "headless.h"
#include "kit.h"

#include <utility>

namespace kit {

namespace {

// SDL scancode -> PC set-1 scan code. Extended keys (arrows, right-hand modifiers, the
// navigation block) carry 0x80 on top of their base code, as the game stores them.
constexpr std::pair<SDL_Scancode, int> kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// Keys that give joypad bits in the merged word: the arrows (and the numeric pad's) give the
// directions, then Z X C V A S D F Q W E R the buttons from 0x10 up.
constexpr std::pair<int, int> kKeyPadBits[] = {
    {0xD0, 0x1},   {0x50, 0x1},    {0xCB, 0x2},    {0x4B, 0x2},    {0xCD, 0x4},
    {0x4D, 0x4},   {0xC8, 0x8},    {0x48, 0x8},    {0x2C, 0x10},   {0x2D, 0x20},
    {0x2E, 0x40},  {0x2F, 0x80},   {0x1E, 0x100},  {0x1F, 0x200},  {0x20, 0x400},
    {0x21, 0x800}, {0x10, 0x1000}, {0x11, 0x2000}, {0x12, 0x4000}, {0x13, 0x8000},
};

// A key reads as down while held, and also until EndFrame after it was pressed, through tapped. A
// press and release between two reads is therefore not lost.
bool KeyReadsDown(int code) {
    const auto& in = State().input;
    return in.keys[code] || in.tapped[code];
}

} // namespace

// Codes outside 0..255 are dropped because keys and tapped are indexed by code. A release clears
// only keys, so a key pressed and released within one frame still reads down until EndFrame.
void InputState::KeyEvent(int scanCode, bool down) {
    if (scanCode < 0 || scanCode > 255) {
        return;
    }
    keys[scanCode] = down ? 1 : 0;
    if (down) {
        tapped[scanCode] = 1;
    }
}

// Clears only the per-frame press marks. Held keys and padBits stay.
void InputState::EndFrame() {
    tapped.fill(0);
    padTapped = 0;
}

// Also clears held keys. Mouse state and padBits are untouched.
void InputState::ReleaseAll() {
    keys.fill(0);
    tapped.fill(0);
    padTapped = 0;
}

// Linear search of kScanCodes. SDL keys missing from the table give 0, which callers treat as no
// key.
int ScanCodeFromSdl(SDL_Scancode code) {
    for (const auto& [sdl, set1] : kScanCodes) {
        if (sdl == code) {
            return set1;
        }
    }
    return 0;
}

// Several keys can give the same bit: Down (0xD0) and keypad 2 (0x50) both set 0x1.
int PadBitsFromKeyboard() {
    int bits = 0;
    for (const auto& [code, bit] : kKeyPadBits) {
        if (KeyReadsDown(code)) {
            bits |= bit;
        }
    }
    return bits;
}

// The bits this one key gives, or 0 for a key not in the table.
int PadBitsOfKey(int scanCode) {
    int bits = 0;
    for (const auto& [code, bit] : kKeyPadBits) {
        if (code == scanCode) {
            bits |= bit;
        }
    }
    return bits;
}

} // namespace kit

using kit::State;

// Out-of-range codes read 0 instead of indexing past the arrays.
int IsKeyDown(int scanCode) {
    if (scanCode < 0 || scanCode > 255) {
        return 0;
    }
    return kit::KeyReadsDown(scanCode) ? 1 : 0;
}

// source is a bit set. Its low 12 bits must equal kPadJoypad1 exactly to read the backend's live
// bits plus presses since EndFrame, and 0x1000 merges in the keyboard's mapped keys. Before
// initialisation the backend is never touched and the result is 0.
int ReadPadState(int source) {
    auto& s = State();
    if (!s.initialised) {
        return 0;
    }
    int bits = 0;
    if (source & 0xFFF) {
        if ((source & 0xFFF) == kPadJoypad1) {
            bits |= s.backend->PadBits() | s.input.padTapped;
        }
    }
    if (source & 0x1000) {
        bits |= kit::PadBitsFromKeyboard();
    }
    return bits;
}

int ReadMouseButtons() {
    return State().input.mouseButtons;
}

// Either pointer may be null, and the result is always 0.
int ReadMousePosition(int* x, int* y) {
    auto& in = State().input;
    if (x) {
        *x = in.mouseX;
    }
    if (y) {
        *y = in.mouseY;
    }
    return 0;
}

namespace kit::headless {

// Sets only the held state, without the press mark that KeyEvent adds.
void SetKey(int scanCode, bool down) {
    if (scanCode >= 0 && scanCode < 256) {
        State().input.keys[scanCode] = down ? 1 : 0;
    }
}

void ReleaseAllKeys() {
    State().input.ReleaseAll();
}

// Replaces the whole held word and marks no presses.
void SetPad(int bits) {
    State().input.padBits = bits;
}

void KeyEvent(int scanCode, bool down) {
    State().input.KeyEvent(scanCode, down);
}

// Down adds bits to the held word and marks them pressed. Up clears only the given bits, so
// padBits 0x11 released with 0x10 becomes 0x1.
void PadButtonEvent(int bits, bool down) {
    auto& in = State().input;
    in.padBits = down ? in.padBits | bits : in.padBits & ~bits;
    if (down) {
        in.PadPressed(bits);
    }
}

void SetMouse(int x, int y, int buttons) {
    auto& in = State().input;
    in.mouseX = x;
    in.mouseY = y;
    in.mouseButtons = buttons;
}

// Only raises the flag. Unlike SDL_QUIT it never exits, even with user close enabled.
void RequestClose() {
    State().input.closeRequested = true;
}

} // namespace kit::headless
