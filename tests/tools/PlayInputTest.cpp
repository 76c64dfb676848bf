/*
 * Tests the parser that turns an input script into per-frame changes and shots, and the step that
 * applies one change to the headless input state. ParseInputScript fills an InputScript or returns
 * false with a message naming the bad line. In the InputScript, byFrame maps a frame to its
 * changes in file order, and shots maps a frame to its shot names. ApplyInputChange is then run on
 * one frame's changes at a time, and the mouse reads show what each frame left behind.
 */
#include "InputScript.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

TEST(PlayInput, ChangesByFrame) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("# a comment\n"
                                 "\n"
                                 "0 z down\n"
                                 "0 right down   # trailing comment\r\n"
                                 "5 z up\n"
                                 "7 pad1 down\n"
                                 "7 pad16 down\n"
                                 "9 close down\n"
                                 "2 escape down\n"
                                 "40 shot 03_field-walk\n"
                                 "40 shot again\n",
                                 script, error))
        << error;
    // Frames 0, 5, 7, 9 and 2 hold changes. Frame 40 holds only shots, so it is not among them,
    // and the comment and blank lines add nothing.
    ASSERT_EQ(script.byFrame.size(), 5u);
    const auto& first = script.byFrame[0];
    // The two lines at frame 0 give two changes in the order they were written. The trailing
    // comment and the \r before the newline are dropped from the second line.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].code, 0x2C);
    EXPECT_TRUE(first[0].down);
    EXPECT_EQ(first[1].code, 0xCD);
    EXPECT_FALSE(script.byFrame[5][0].down);
    // pad1 and pad16 are the lowest and highest pad numbers the parser takes. They become pad
    // buttons with codes 0x10 and 0x80000, fifteen doublings apart.
    EXPECT_EQ(script.byFrame[7][0].kind, InputChange::Kind::PadButton);
    EXPECT_EQ(script.byFrame[7][0].code, 0x10);
    EXPECT_EQ(script.byFrame[7][1].code, 0x80000);
    EXPECT_EQ(script.byFrame[9][0].kind, InputChange::Kind::Close);
    // The escape line comes after frame 9 in the text yet is filed under frame 2, so absolute
    // frame numbers need not rise.
    EXPECT_EQ(script.byFrame[2][0].code, 0x01);
    // Both shots at one frame are kept, in file order.
    EXPECT_EQ(script.shots[40], (std::vector<std::string>{"03_field-walk", "again"}));
    EXPECT_EQ(script.byFrame.count(40), 0u);
}

// A route in steps: "+N" counts from the line before (a shot too), "press" lets go two frames on.
TEST(PlayInput, StepsCountFromTheLineBeforeAndPressesLetGo) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("+5 right down\n"
                                 "+30 right up\n"
                                 "# a comment between steps\n"
                                 "+10 shot here\n"
                                 "+0 z press\n"
                                 "100 x press\n"
                                 "+1 x press\n"
                                 "+10 c press x3\n"
                                 "+5 shot after\n",
                                 script, error))
        << error;
    // Returns 1 if the i-th change at a frame is a press, 0 if it is a release and -1 if there is
    // none. operator[] adds an empty entry for any frame asked about, so the count check for 141
    // holds only because this lambda never asks for 141.
    const auto held = [&](int frame, size_t i) {
        const auto& changes = script.byFrame[frame];
        return i < changes.size() ? (changes[i].down ? 1 : 0) : -1;
    };
    // +5 from the start gives frame 5, +30 gives 35 and +10 puts the shot at 45. The shot line is
    // then the base for +0, so z goes down at 45 and up at 47.
    EXPECT_EQ(held(5, 0), 1);
    EXPECT_EQ(held(35, 0), 0);
    EXPECT_EQ(script.shots[45], std::vector<std::string>{"here"});
    EXPECT_EQ(held(45, 0), 1);
    EXPECT_EQ(held(47, 0), 0) << "z lets go two frames on";
    // An absolute frame resets the base, so x goes down at 100 and up at 102. The +1 press then
    // goes down at 101 and is released at 103.
    EXPECT_EQ(held(100, 0), 1);
    // Pressed again one frame on: it goes down before the first press's release.
    EXPECT_EQ(held(101, 0), 1);
    EXPECT_EQ(held(102, 0), 0);
    EXPECT_EQ(held(103, 0), 0);
    // Three presses of C ten frames apart, and the next line counts from the last.
    for (int at : {111, 121, 131}) {
        EXPECT_EQ(held(at, 0), 1) << at;
        EXPECT_EQ(held(at + 2, 0), 0) << at;
    }
    EXPECT_EQ(script.byFrame.count(141), 0u);
    EXPECT_EQ(script.shots[136], std::vector<std::string>{"after"});
}

TEST(PlayInput, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text must fail with exactly this message, counting lines from 1 with blank lines
    // included. 100000000 is taken as an absolute frame, but one step on from it is refused as a
    // bad frame number. A repeat needs a + step of at least 2 and a press.
    const Case cases[] = {
        {"3 q down", "line 1: unknown key 'q'"},
        {"\n-1 z down", "line 2: bad frame number '-1'"},
        {"x z down", "line 1: bad frame number 'x'"},
        {"3 z", "line 1: expected FRAME KEY down|up or FRAME shot NAME"},
        {"3 z down now", "line 1: expected FRAME KEY down|up or FRAME shot NAME"},
        {"3 shot", "line 1: expected FRAME KEY down|up or FRAME shot NAME"},
        // A shot's name is a file name in the output folder: no way out of it.
        {"3 shot ../up", "line 1: bad shot name '../up': letters, digits, _ and - only"},
        {"3 shot a/b", "line 1: bad shot name 'a/b': letters, digits, _ and - only"},
        {"3 z pressed", "line 1: expected down, up or press, not 'pressed'"},
        {"3 pad17 down", "line 1: unknown key 'pad17'"},
        {"3 pad0 down", "line 1: unknown key 'pad0'"},
        {"3 close up", "line 1: close is a request: only 'down'"},
        {"3 close press", "line 1: close is a request: only 'down'"},
        {"+-1 z down", "line 1: bad frame number '+-1'"},
        {"+ z down", "line 1: bad frame number '+'"},
        {"100000000 z down\n+1 z up", "line 2: bad frame number '+1'"},
        {"+10 z press 3", "line 1: expected FRAME KEY down|up or FRAME shot NAME"},
        {"+10 z down x3", "line 1: expected FRAME KEY down|up or FRAME shot NAME"},
        {"10 z press x3", "line 1: bad repeat 'x3': +N KEY press xK, N at least 2"},
        {"+1 z press x3", "line 1: bad repeat 'x3': +N KEY press xK, N at least 2"},
        {"+10 z press x0", "line 1: bad repeat 'x0': +N KEY press xK, N at least 2"},
        {"+10 z press xx", "line 1: bad repeat 'xx': +N KEY press xK, N at least 2"},
        {"+10 z press x99999999", "line 1: bad repeat 'x99999999': +N KEY press xK, N at least 2"},
    };
    // Each case gets a fresh script and error string, so no case sees an earlier case's output.
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(PlayInput, MouseLinesMoveAndPressWithoutLosingTheOtherState) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("4 mouse 210 58\n"
                                 "5 mouse_left down\n"
                                 "7 mouse_right down\n"
                                 "8 mouse 0 9999\n"
                                 "9 mouse_left up\n",
                                 script, error))
        << error;
    // A mouse line gives a single MouseMove change that carries both coordinates.
    ASSERT_EQ(script.byFrame[4].size(), 1u);
    EXPECT_EQ(script.byFrame[4][0].kind, InputChange::Kind::MouseMove);
    EXPECT_EQ(script.byFrame[5][0].kind, InputChange::Kind::MouseButton);

    // Each change keeps what the others set: position, then buttons one by one.
    kit::headless::Use(1000);
    // Position and buttons start at zero, so the expected table is read from a known state.
    kit::headless::SetMouse(0, 0, 0);
    int padBits = 0, x = -1, y = -1;
    // The buttons value is a bit set. Left down gives 1, right down adds 2 for a total of 3, and
    // left up leaves 2. The move at frame 8 keeps both buttons, and 9999 is accepted as a
    // coordinate.
    const struct {
        int frame, x, y, buttons;
    } expected[] = {
        {4, 210, 58, 0}, {5, 210, 58, 1}, {7, 210, 58, 3}, {8, 0, 9999, 3}, {9, 0, 9999, 2}};
    // Frames are applied in rising order, with a read after each, so every row checks the state
    // built up by all earlier frames.
    for (const auto& step : expected) {
        for (const InputChange& change : script.byFrame[step.frame]) {
            ApplyInputChange(change, padBits);
        }
        ReadMousePosition(&x, &y);
        EXPECT_EQ(x, step.x) << "frame " << step.frame;
        EXPECT_EQ(y, step.y) << "frame " << step.frame;
        EXPECT_EQ(ReadMouseButtons(), step.buttons) << "frame " << step.frame;
    }
    // The mouse is zeroed again so later tests in this process do not start with the right button
    // held.
    kit::headless::SetMouse(0, 0, 0);
}

TEST(PlayInput, BadMouseLinesNameTheirLine) {
    // A mouse line needs exactly two coordinates, each from 0 to 9999, so 10000 is refused.
    // mouse_middle is not a known key.
    const std::pair<const char*, const char*> cases[] = {
        {"3 mouse 10", "line 1: expected FRAME mouse X Y"},
        {"3 mouse 10 20 30", "line 1: expected FRAME mouse X Y"},
        {"3 mouse -1 20", "line 1: bad mouse position '-1 20'"},
        {"3 mouse 10 y", "line 1: bad mouse position '10 y'"},
        {"3 mouse 10000 0", "line 1: bad mouse position '10000 0'"},
        {"3 mouse_left pressed", "line 1: expected down, up or press, not 'pressed'"},
        {"3 mouse_middle down", "line 1: unknown key 'mouse_middle'"},
    };
    for (const auto& [text, message] : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(text, script, error)) << text;
        EXPECT_EQ(error, message);
    }
}
