/*
 * Tests how EasyModeSetting::Load reads the "イージーモード設定" table from CommonStore into the global
 * EasyModeMultipliers array. Each "#define" statement sets at most one multiplier. A missing table
 * logs an error and ends the process. The fixture sets every multiplier to 1.0 before and after
 * each test so that values do not carry over between tests.
 */
#include "data/EasyModeSetting.h"
#include "DataTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using Multipliers = std::array<double, kEasyModeMultiplierCount>;

// Copies the global array into a std::array so EXPECT_EQ can compare all the multipliers at once
// and print them.
Multipliers Current() {
    Multipliers m;
    std::copy(EasyModeMultipliers, EasyModeMultipliers + kEasyModeMultiplierCount, m.begin());
    return m;
}

class EasyMode : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::fill(EasyModeMultipliers, EasyModeMultipliers + kEasyModeMultiplierCount, 1.0);
    }
    void TearDown() override {
        std::fill(EasyModeMultipliers, EasyModeMultipliers + kEasyModeMultiplierCount, 1.0);
        DataTest::TearDown();
    }
};

// The fixture fills 1.0 itself, so the values before any loading are read in a fresh process.
TEST(EasyModeStart, StartsAtOne) {
    // The "threadsafe" style runs the test binary again from the start for this check, so the
    // child process sees the array as the program first initialises it; the previous style is
    // restored afterwards.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if every multiplier is exactly 1.0.
    EXPECT_EXIT(
        std::exit(std::all_of(std::begin(EasyModeMultipliers), std::end(EasyModeMultipliers),
                              [](double m) { return m == 1.0; })
                      ? 0
                      : 1),
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

struct Case {
    const char* what;
    std::vector<std::u16string> statements;
    Multipliers expected;
};

TEST_F(EasyMode, StatementsSetTheFirstKeyTheyCarry) {
    const Case cases[] = {
        {"every key",
         {u"#define\\:dammage_mag\\=0.5", u"#define\\:muteki_count_mag\\=2",
          u"#define\\:pee_inc_mag\\=0.25", u"#define\\:poo_inc_mag\\=0.75",
          u"#define\\:hungry_dec_mag\\=0.1", u"#define\\:enemy_regenerate_timing_mag\\=3"},
         {0.5, 2.0, 0.25, 0.75, 0.1, 3.0}},
        // Only the first key in table order counts, whatever the order in the statement.
        {"two keys in one statement",
         {u"#define\\:pee_inc_mag\\=0.3\\,dammage_mag\\=0.5"},
         {0.5, 1.0, 1.0, 1.0, 1.0, 1.0}},
        {"the later statement wins",
         {u"#define\\:hungry_dec_mag\\=0.5", u"#define\\:hungry_dec_mag\\=0.8"},
         {1.0, 1.0, 1.0, 1.0, 0.8, 1.0}},
        {"other commands, unknown keys and comments change nothing",
         {u"// note", u"#item\\:dammage_mag\\=9", u"#define\\:speed\\=2",
          u"#define \\:poo_inc_mag\\=4", u"plain"},
         {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
        {"a value that is not a number reads as 0",
         {u"#define\\:muteki_count_mag\\=fast"},
         {1.0, 0.0, 1.0, 1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        // The fixture resets the array only once per test, so each case resets it again to start
        // from 1.0.
        std::fill(EasyModeMultipliers, EasyModeMultipliers + kEasyModeMultiplierCount, 1.0);
        LoadCommonStore({{u"イージーモード設定", Rows(c.statements)}});
        EasyModeSetting::Load();
        EXPECT_EQ(Current(), c.expected) << c.what;
    }
}

// With no such table, the end-process hook turns the exit into ProcessEnded, and exactly one error
// line is logged.
TEST_F(EasyMode, MissingTableEndsTheProcess) {
    LoadCommonStore({{u"other", u"#define\\:dammage_mag\\=0.5"}});
    EXPECT_THROW(EasyModeSetting::Load(), ProcessEnded);
    EXPECT_EQ(LogLines(), std::vector<std::string>{
                              "error: EasyModeSetting::Load イージーモード設定の読み込みに失敗"});
    // An entry whose only statement is empty, or not a "#define", is read and changes nothing.
    for (const std::u16string& body :
         {std::u16string(u""), std::u16string(u"#item\\:dammage_mag\\=2")}) {
        LoadCommonStore({{u"イージーモード設定", body}});
        EasyModeSetting::Load();
    }
    // Loading the empty body and the non-"#define" body added no further log lines and left every
    // multiplier at 1.0.
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(Current(), Multipliers({1.0, 1.0, 1.0, 1.0, 1.0, 1.0}));
}

} // namespace
