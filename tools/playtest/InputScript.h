// The play-test driver's input file: one change a line, "FRAME KEY down|up", applied at the
// top of that frame and held until changed, or "FRAME shot NAME", a screenshot NAME.png taken at
// the top of that frame (of the frame shown last).
#pragma once

#include <map>
#include <string>
#include <vector>

struct InputChange {
    enum class Kind { Key, PadButton, Close };
    Kind kind = Kind::Key;
    int code = 0; // the scan code, or the joypad bit
    bool down = true;
};

struct InputScript {
    std::map<int, std::vector<InputChange>> byFrame;
    std::map<int, std::vector<std::string>> shots;
};

// Parses the text; on a bad line returns false with "line N: why" in error.
bool ParseInputScript(const std::string& text, InputScript& script, std::string& error);

// Hands the change to the headless kit; padBits holds the joypad buttons down so far.
void ApplyInputChange(const InputChange& change, int& padBits);
