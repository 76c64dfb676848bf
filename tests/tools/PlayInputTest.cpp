#include "InputScript.h"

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
    ASSERT_EQ(script.byFrame.size(), 5u);
    const auto& first = script.byFrame[0];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].code, 0x2C);
    EXPECT_TRUE(first[0].down);
    EXPECT_EQ(first[1].code, 0xCD);
    EXPECT_FALSE(script.byFrame[5][0].down);
    EXPECT_EQ(script.byFrame[7][0].kind, InputChange::Kind::PadButton);
    EXPECT_EQ(script.byFrame[7][0].code, 0x10);
    EXPECT_EQ(script.byFrame[7][1].code, 0x80000);
    EXPECT_EQ(script.byFrame[9][0].kind, InputChange::Kind::Close);
    EXPECT_EQ(script.byFrame[2][0].code, 0x01);
    EXPECT_EQ(script.shots[40], (std::vector<std::string>{"03_field-walk", "again"}));
    EXPECT_EQ(script.byFrame.count(40), 0u);
}

TEST(PlayInput, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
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
        {"3 z pressed", "line 1: expected down or up, not 'pressed'"},
        {"3 pad17 down", "line 1: unknown key 'pad17'"},
        {"3 pad0 down", "line 1: unknown key 'pad0'"},
        {"3 close up", "line 1: close is a request: only 'down'"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}
