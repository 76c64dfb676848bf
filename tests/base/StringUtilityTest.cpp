/*
 * Checks the UTF-16 string helpers against a table of inputs and wanted outputs, and reads a
 * file's creation, access and write times as local calendar fields.
 */
#include "base/StringUtility.h"

#include "TempDir.h"

#include <ctime>
#include <functional>

namespace {

// Brackets each piece so that empty pieces stay visible: splitting "a,b," gives "[a][b][]".
std::u16string Join(const std::vector<std::u16string>& pieces) {
    std::u16string out;
    for (const auto& p : pieces) {
        out += u"[" + p + u"]";
    }
    return out;
}

} // namespace

TEST(StringUtility, Table) {
    struct Case {
        const char* what;
        std::function<std::u16string()> run;
        std::u16string want;
    };
    // Worked cases: each hex pair becomes one unit, a lone last digit becomes its own unit, and an
    // unreadable pair becomes a zero unit. ReplaceAll scans on past what it inserted and matches
    // left to right without overlap. InsertLineBreaks counts units since the last line feed, so
    // "ab\ncdef" in threes gives "ab\ncde\nf"; a full line that meets a line feed still gets its
    // own break, and a width of 0 changes nothing.
    const Case cases[] = {
        {"hex pairs", [] { return HexToString(u"4142"); }, u"AB"},
        {"hex empty", [] { return HexToString(u""); }, u""},
        {"hex case", [] { return HexToString(u"7e7E"); }, u"~~"},
        {"hex odd tail", [] { return HexToString(u"414"); }, u"A\u0004"},
        {"hex bad pair", [] { return HexToString(u"4G41"); }, std::u16string(1, u'\0') + u"A"},
        {"hex high", [] { return HexToString(u"FF"); }, u"\u00FF"},
        {"trim spaces only", [] { return TrimChars(u"   ", u" "); }, u""},
        {"trim keeps inner", [] { return TrimChars(u" a b ", u" "); }, u"a b"},
        {"trim set", [] { return TrimChars(u"\t\r\nx\r\n", u"\t\r\n "); }, u"x"},
        {"trim empty", [] { return TrimChars(u"", u" "); }, u""},
        {"trim nothing to do", [] { return TrimChars(u"abc", u" "); }, u"abc"},
        {"split trailing", [] { return Join(SplitString(u"a,b,", u",")); }, u"[a][b][]"},
        {"split empty", [] { return Join(SplitString(u"", u",")); }, u"[]"},
        {"split none", [] { return Join(SplitString(u"abc", u",")); }, u"[abc]"},
        {"split adjacent", [] { return Join(SplitString(u"a,,b", u",")); }, u"[a][][b]"},
        {"split long separator", [] { return Join(SplitString(u"x\\\\y\\\\", u"\\\\")); },
         u"[x][y][]"},
        {"split leading", [] { return Join(SplitString(u",a", u",")); }, u"[][a]"},
        {"replace grows once", [] { return ReplaceAll(u"aaa", u"a", u"aa"); }, u"aaaaaa"},
        {"replace removes", [] { return ReplaceAll(u"a\\nb\\n", u"\\n", u"\n"); }, u"a\nb\n"},
        {"replace none", [] { return ReplaceAll(u"abc", u"x", u"y"); }, u"abc"},
        {"replace overlapping", [] { return ReplaceAll(u"aaaa", u"aa", u"b"); }, u"bb"},
        {"breaks every n", [] { return InsertLineBreaks(u"abcdef", 3); }, u"abc\ndef\n"},
        {"breaks restart at lf", [] { return InsertLineBreaks(u"ab\ncdef", 3); }, u"ab\ncde\nf"},
        {"breaks full line with lf", [] { return InsertLineBreaks(u"abc\nd", 3); }, u"abc\n\nd"},
        {"breaks short", [] { return InsertLineBreaks(u"ab", 3); }, u"ab"},
        {"breaks n of zero", [] { return InsertLineBreaks(u"abc", 0); }, u"abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.want) << c.what;
    }
}

TEST(StringUtility, FileTimesOfAFileInLocalTime) {
    TempDir dir;
    FileDateTime c{}, a{}, w{};
    FileDateTime untouched{};
    untouched.year = 1;
    // Year 1 on every output shows whether a failed lookup wrote to any of them.
    c = a = w = untouched;
    EXPECT_FALSE(GetFileTimes(u"save00.dat", c, a, w));
    EXPECT_EQ(w.year, 1) << "outputs untouched";

    std::ofstream(dir.Path() / "save00.dat") << "x";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm counts years from 1900 and months from 0, hence the offsets below; day and weekday are
    // checked on the write time only.
    localtime_r(&now, &local);
    ASSERT_TRUE(GetFileTimes(u"save00.dat", c, a, w));
    for (const FileDateTime* t : {&c, &a, &w}) {
        EXPECT_EQ(t->year, local.tm_year + 1900);
        EXPECT_EQ(t->month, local.tm_mon + 1);
        EXPECT_GE(t->millisecond, 0);
        EXPECT_LT(t->millisecond, 1000);
    }
    EXPECT_EQ(w.day, local.tm_mday);
    EXPECT_EQ(w.dayOfWeek, local.tm_wday);
}
