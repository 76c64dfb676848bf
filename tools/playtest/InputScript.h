// The play-test driver's input file: one change a line, "FRAME KEY down|up", applied at the
// top of that frame and held until changed, or "FRAME shot NAME", a screenshot NAME.png taken at
// the top of that frame (of the frame shown last). The mouse: "FRAME mouse X Y" moves the
// pointer to screen pixel (X, Y); "FRAME mouse_left down|up" and "FRAME mouse_right down|up"
// press and release its buttons. "FRAME KEY press" holds the key for two frames. FRAME may be
// "+N": N frames after the line before; "+N KEY press xK" presses K times, N frames apart.
#pragma once

#include <map>
#include <string>
#include <vector>

struct InputChange {
    enum class Kind { Key, PadButton, Close, MouseMove, MouseButton };
    Kind kind = Kind::Key;
    int code = 0;     // the scan code, the joypad bit or the mouse button bit
    int x = 0, y = 0; // where the mouse moves to
    bool down = true;
};

struct InputScript {
    std::map<int, std::vector<InputChange>> byFrame;
    std::map<int, std::vector<std::string>> shots;
};

// Parses the text; on a bad line returns false with "line N: why" in error.
bool ParseInputScript(const std::string& text, InputScript& script, std::string& error);

// Hands the change to the headless kit; padBits holds the joypad buttons down so far. Mouse
// changes keep the kit's other mouse state (position or buttons).
void ApplyInputChange(const InputChange& change, int& padBits);
