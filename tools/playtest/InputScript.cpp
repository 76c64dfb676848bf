/*
 * Parses a play-test input script into input changes and screenshot names keyed by frame, and
 * applies one change to the headless kit. Each line is FRAME followed by KEY down|up|press [xK],
 * mouse X Y, or shot NAME. FRAME is absolute, or "+N" counted from the frame of the line before,
 * and '#' starts a comment. ApplyInputChange keeps the pad word in the caller's padBits, since
 * SetPad is given the whole word each time.
 */
#include "InputScript.h"

#include "kit/headless.h"
#include "kit/kit.h"

#include <charconv>
#include <sstream>
#include <utility>

namespace {

// Key names and their PC set-1 scan codes (arrows as the extended codes the kit reports); J is a
// key the key configuration offers that the input word has no bit for.
constexpr std::pair<const char*, int> kKeys[] = {
    {"z", 0x2C}, {"x", 0x2D},  {"c", 0x2E},    {"v", 0x2F},    {"escape", 0x01}, {"enter", 0x1C},
    {"t", 0x14}, {"up", 0xC8}, {"down", 0xD0}, {"left", 0xCB}, {"right", 0xCD},  {"j", 0x24},
};
// Buttons pad1 to pad16 map to bits 0x10 up to 0x10 << 15.
constexpr int kPadButtons = 16;

// Tries the named keys, then the two mouse buttons, then close, then "padN". N must be all digits
// from 1 to 16, so "pad0", "pad17" and "pad1a" fail; "pad3" gives 0x10 << 2 = 0x40.
bool ParseKey(const std::string& name, InputChange& change) {
    for (const auto& [keyName, code] : kKeys) {
        if (name == keyName) {
            change.kind = InputChange::Kind::Key;
            change.code = code;
            return true;
        }
    }
    if (name == "mouse_left" || name == "mouse_right") {
        change.kind = InputChange::Kind::MouseButton;
        change.code = name == "mouse_left" ? kMouseLeft : kMouseRight;
        return true;
    }
    if (name == "close") {
        change.kind = InputChange::Kind::Close;
        return true;
    }
    int n = 0;
    if (name.size() > 3 && name.compare(0, 3, "pad") == 0) {
        auto [end, ec] = std::from_chars(name.data() + 3, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= kPadButtons) {
            change.kind = InputChange::Kind::PadButton;
            change.code = 0x10 << (n - 1); // buttons start above the four directions
            return true;
        }
    }
    return false;
}

// A screen pixel coordinate, 0 to 9999.
bool ParseCoordinate(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading '-', which the range check then rejects; a '+' sign or trailing
    // text fails the end check.
    return ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= 9999;
}

// A shot's name becomes a file name in the output folder: letters, digits, '_' and '-' only.
bool IsShotName(const std::string& name) {
    // The length limit of 64 and the character set keep dots and path separators out of the name.
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseInputScript(const std::string& text, InputScript& script, std::string& error) {
    // A long route is written in steps: "+N" counts from the line before, so a step put in
    // the middle moves everything after it.
    constexpr int kPressFrames = 2;
    // Frames are capped at 100,000,000, so relative and repeated frames, plus the two-frame
    // release, stay well inside int.
    constexpr int kLastFrame = 100'000'000;
    int previous = 0;
    std::istringstream in(text);
    std::string line;
    // Line numbers in errors count every line, blank and comment lines included.
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string frameText, key, state, extra;
        if (!(words >> frameText)) {
            continue; // blank or comment
        }
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        std::string yText, repeatText;
        // Needs KEY and a state; mouse also needs Y; a press may take one more word, which must
        // start with 'x'; any further word is an error.
        if (!(words >> key >> state) || (key == "mouse" && !(words >> yText)) ||
            (state == "press" && words >> repeatText && repeatText[0] != 'x') || (words >> extra)) {
            return fail(key == "mouse" ? "expected FRAME mouse X Y"
                                       : "expected FRAME KEY down|up or FRAME shot NAME");
        }
        const bool relative = frameText[0] == '+';
        const char* first = frameText.data() + (relative ? 1 : 0);
        int frame = 0;
        auto [end, ec] = std::from_chars(first, frameText.data() + frameText.size(), frame);
        if (ec != std::errc() || end != frameText.data() + frameText.size() || frame < 0 ||
            frame > kLastFrame || (relative && previous > kLastFrame - frame)) {
            return fail("bad frame number '" + frameText + "'");
        }
        // step keeps the N of a "+N" line, which spaces repeated presses.
        const int step = frame;
        if (relative) {
            frame += previous;
        }
        previous = frame;
        // "+N KEY press xK": K presses, N frames apart; the next line counts from the last.
        int repeat = 1;
        if (!repeatText.empty()) {
            auto [rEnd, rEc] = std::from_chars(repeatText.data() + 1,
                                               repeatText.data() + repeatText.size(), repeat);
            // A repeat needs a relative frame and N of at least 2, so each release lands at or
            // before the next press. With N = 2 they share a frame, release first. The bound keeps
            // the last press within the cap.
            if (rEc != std::errc() || rEnd != repeatText.data() + repeatText.size() || repeat < 1 ||
                !relative || step < kPressFrames || repeat > (kLastFrame - frame) / step) {
                return fail("bad repeat '" + repeatText + "': +N KEY press xK, N at least 2");
            }
        }
        if (key == "mouse") {
            InputChange move;
            move.kind = InputChange::Kind::MouseMove;
            // For a mouse line the state word holds X and the extra word Y, each 0 to 9999.
            if (!ParseCoordinate(state, move.x) || !ParseCoordinate(yText, move.y)) {
                return fail("bad mouse position '" + state + " " + yText + "'");
            }
            script.byFrame[frame].push_back(move);
            continue;
        }
        if (key == "shot") {
            if (!IsShotName(state)) {
                return fail("bad shot name '" + state + "': letters, digits, _ and - only");
            }
            script.shots[frame].push_back(state);
            continue;
        }
        InputChange change;
        if (!ParseKey(key, change)) {
            return fail("unknown key '" + key + "'");
        }
        if (state != "down" && state != "up" && state != "press") {
            return fail("expected down, up or press, not '" + state + "'");
        }
        // A press starts down and alternates inside the loop; only "up" gives a release.
        change.down = state != "up";
        // close accepts only "down"; ApplyInputChange ignores its down flag.
        if (change.kind == InputChange::Kind::Close && state != "down") {
            return fail("close is a request: only 'down'");
        }
        if (state != "press") {
            script.byFrame[frame].push_back(change);
            continue;
        }
        // After frame 100, "+10 z press x3" presses at 110, 120 and 130, releases at 112, 122 and
        // 132, and sets previous to 130 so the next "+N" counts from the last press.
        for (int i = 0; i < repeat; ++i) {
            const int at = frame + i * step;
            change.down = true;
            script.byFrame[at].push_back(change);
            change.down = false;
            script.byFrame[at + kPressFrames].push_back(change);
            previous = at;
        }
    }
    return true;
}

void ApplyInputChange(const InputChange& change, int& padBits) {
    switch (change.kind) {
    case InputChange::Kind::Key:
        kit::headless::SetKey(change.code, change.down);
        break;
    case InputChange::Kind::PadButton:
        // Sets or clears just this button's bit, leaving other held buttons as they were.
        padBits = change.down ? padBits | change.code : padBits & ~change.code;
        kit::headless::SetPad(padBits);
        break;
    case InputChange::Kind::Close:
        kit::headless::RequestClose();
        break;
    case InputChange::Kind::MouseMove:
        // Keeps the buttons the kit reports as held, so moving the pointer does not release them.
        kit::headless::SetMouse(change.x, change.y, ReadMouseButtons());
        break;
    case InputChange::Kind::MouseButton: {
        int x = 0, y = 0;
        // Reads the current position first so a button change does not move the pointer.
        ReadMousePosition(&x, &y);
        const int buttons = ReadMouseButtons();
        kit::headless::SetMouse(x, y, change.down ? buttons | change.code : buttons & ~change.code);
        break;
    }
    }
}
