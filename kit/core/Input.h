// Keyboard scan codes and the joypad word. Internal to kit/.
#pragma once

#include <SDL.h>

namespace kit {

// The PC set-1 code of an SDL scancode, 0 for keys the game cannot name.
int ScanCodeFromSdl(SDL_Scancode code);

// The joypad bits the keyboard gives in the merged word (arrows and letters).
int PadBitsFromKeyboard();

} // namespace kit
