/*
 * Checks FormatWide against what printf makes of the same conversions on UTF-16 text,
 * TruncateUnits's cut at a unit count, and conversion between UTF-16 and UTF-8 in both directions.
 */
#include "base/WideFormat.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(WideFormat, ConversionsAsPrintfWouldMakeThem) {
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    // A null text argument prints as "(null)" rather than being read.
    const char16_t* nullText = nullptr;
    // Length modifiers narrow as printf does: %hd of 70000 gives 70000 - 65536 = 4464, and %hhu of
    // 300 gives 44. An unknown %q and a trailing lone % are copied as they stand.
    const Case cases[] = {
        {FormatWide(u"plain"), u"plain"},
        {FormatWide(u"%d|%i|%5d|%-5d|%05d|%+d", 42, -7, 42, 42, 42, 42),
         u"42|-7|   42|42   |00042|+42"},
        {FormatWide(u"%u %x %X %#x %o", 4000000000u, 255, 255, 255, 8),
         u"4000000000 ff FF 0xff 10"},
        {FormatWide(u"%lld %llu", -9000000000LL, 18446744073709551615ULL),
         u"-9000000000 18446744073709551615"},
        {FormatWide(u"%ld %zu", 123456789012L, size_t{7}), u"123456789012 7"},
        {FormatWide(u"%hd %hhu", 70000, 300), u"4464 44"},
        {FormatWide(u"%f %3.2f %.0f %e %g", 1.5, 29.97, 2.5, 1234.5, 0.0001),
         u"1.500000 29.97 2 1.234500e+03 0.0001"},
        {FormatWide(u"%s|%5s|%-5s|%.2s", u"ab", u"ab", u"ab", u"abc"), u"ab|   ab|ab   |ab"},
        {FormatWide(u"%s", u"ゲームを終了しますか？"), u"ゲームを終了しますか？"},
        {FormatWide(u"%s", nullText), u"(null)"},
        {FormatWide(u"%c%c%3c", u'A', u'あ', u'z'), u"Aあ  z"},
        {FormatWide(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 3.14159), u"   1|2  |3.1"},
        {FormatWide(u"100%% %q %"), u"100% %q %"},
        {FormatWide(u"[%2d/%02d/%02d]", 2016, 8, 5), u"[2016/08/05]"},
        {FormatWide(u"%s_%llu", u"dxlcsh", (uint64_t{1700000000} << 32) | 3),
         u"dxlcsh_7301444403200000003"},
        {FormatWide(u"Quillmarsh ver%s", u"1.3.1"), u"Quillmarsh ver1.3.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_EQ(FormatWide(u"%400d", 1).size(), 400u) << "longer than the small buffer";
}

TEST(WideFormat, TruncateKeepsSurrogatePairsWhole) {
    struct Case {
        std::u16string in;
        size_t max;
        std::u16string want;
    };
    // A cut that would split a surrogate pair drops its first half too: "a", a pair, "b" cut to 2
    // units keeps only "a".
    const Case cases[] = {
        {u"abcdef", 3, u"abc"},
        {u"abc", 3, u"abc"},
        {u"ab", 5, u"ab"},
        {u"a\U0001F600b", 2, u"a"},
        {u"a\U0001F600b", 3, u"a\U0001F600"},
        {u"abc", 0, u""},
    };
    for (const Case& c : cases) {
        std::u16string s = c.in;
        TruncateUnits(s, c.max);
        EXPECT_EQ(s, c.want) << c.max;
    }
}

TEST(WideFormat, Utf8BothWays) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"é", "\xC3\xA9"},
        {u"メイリオ", "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(c.wide), c.utf8);
        EXPECT_EQ(FromUtf8(c.utf8), c.wide);
    }
    // Invalid input becomes U+FFFD: a lone surrogate gives one, the bad byte 0xFF gives one, and a
    // cut-short or overlong sequence gives one per byte, two here.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx")
        << "a lone surrogate";
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(FromUtf8("\xE3\x83"), u"\uFFFD\uFFFD") << "cut short";
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD") << "overlong";
}
