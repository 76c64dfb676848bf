/*
 * Tests the kit's UTF-16 printf-style formatter and its text drawing on a headless 800-pixel-wide
 * back screen. A variadic wrapper feeds format arguments to kit::FormatText through a va_list. The
 * TextTest fixture clears the back screen before each test and measures drawn text with Ink, a
 * bounding box of non-black or exactly coloured pixels within a band. Tests draw each string in
 * its own vertical band and compare the widths of those bands.
 */
#include "HeadlessKit.h"
#include "kit/text/Format.h"

#include <algorithm>

namespace {

// Packs the variadic arguments into a va_list for kit::FormatText, and ends the list only after
// the call has read it.
std::u16string Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = kit::FormatText(format, args);
    va_end(args);
    return out;
}

TEST(KitFormat, PrintfConversionsOverUtf16) {
    EXPECT_EQ(Format(u"LOADING... (%d%%)", 42), u"LOADING... (42%)");
    EXPECT_EQ(Format(u"%3.2f", 29.97), u"29.97");
    EXPECT_EQ(Format(u"%3.2f", 5.0), u"5.00");
    EXPECT_EQ(Format(u"[%5d|%-5d|%05d]", 12, 12, -12), u"[   12|12   |-0012]");
    EXPECT_EQ(Format(u"%u %x %X %o", 4000000000u, 255u, 255u, 8u), u"4000000000 ff FF 10");
    EXPECT_EQ(Format(u"%ld %lld", -5L, 1LL << 40), u"-5 1099511627776");
    EXPECT_EQ(Format(u"%e|%g|%.1f", 1500.0, 0.0001, 2.25), u"1.500000e+03|0.0001|2.2");
    EXPECT_EQ(Format(u"%s=%c", u"名前", int(u'値')), u"名前=値");
    EXPECT_EQ(Format(u"[%4s|%-4s|%.1s]", u"ab", u"ab", u"xyz"), u"[  ab|ab  |x]");
    EXPECT_EQ(Format(u"%*d|%.*f", 4, 7, 1, 0.25), u"   7|0.2");
    // A null string argument is printed as "(null)" rather than being read.
    EXPECT_EQ(Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(Format(u"100%"), u"100%") << "a lone % at the end";
    EXPECT_EQ(Format(u"%n%q"), u"%n%q") << "unknown and writing conversions stay as written";
}

class TextTest : public HeadlessKit {
protected:
    void SetUp() override {
        HeadlessKit::SetUp();
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
    }
    // The box of the pixels not black within a region, as {left, top, right, bottom}.
    static std::vector<int> Ink(int x0, int y0, int x1, int y1, uint32_t only = 0) {
        auto px = kit::headless::ReadScreen(kScreenBack);
        // The box starts inverted so that a band with no ink keeps right < left; Width then clamps
        // to 0, for example {400, 50, -1, -1} gives max(0, -401) = 0.
        std::vector<int> box{x1, y1, x0 - 1, y0 - 1};
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Rows are 800 pixels apart, so y must stay within the screen height and x below
                // 800.
                uint32_t p = px[static_cast<size_t>(y) * 800 + x];
                // With only = 0 any non-black pixel counts; otherwise only pixels exactly equal to
                // only count.
                if (p != 0 && (only == 0 || p == only)) {
                    // Right and bottom are exclusive: a single inked pixel at (5, 7) gives {5, 7,
                    // 6, 8}.
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                           std::max(box[3], y + 1)};
                }
            }
        }
        return box;
    }
    static int Width(const std::vector<int>& box) { return std::max(0, box[2] - box[0]); }
};

TEST_F(TextTest, JapaneseAndAsciiRenderAtAPlausibleSize) {
    // Drains older log lines so the next loop sees only lines written while these fonts are
    // created.
    kit::headless::TakeKitLog();
    int f16 = CreateFontToHandle(u"メイリオ", 16, -1, 2, -1, -1, 0, -1);
    int f32 = CreateFontToHandle(u"メイリオ", 32, -1, 2, -1, -1, 0, -1);
    ASSERT_GE(f16, 0);
    ASSERT_GE(f32, 0);
    for (const auto& line : kit::headless::TakeKitLog()) {
        EXPECT_EQ(line.find("covers Japanese"), std::string::npos) << line;
    }
    EXPECT_EQ(DrawTextWithFont(10, 10, u"ABCD", PackColor(255, 255, 255), f16), 0);
    EXPECT_EQ(DrawTextWithFont(10, 50, u"日本語の文字", PackColor(255, 255, 255), f16), 0);
    EXPECT_EQ(DrawTextWithFont(10, 100, u"日本語の文字", PackColor(255, 255, 255), f32), 0);
    // Each draw lies in its own band, y 0 to 40, 40 to 90 and 90 to 200, so the boxes do not mix.
    auto ascii = Ink(0, 0, 800, 40), japanese = Ink(0, 40, 800, 90), big = Ink(0, 90, 800, 200);
    // Four letters at size 16 should take 6 to 14 pixels each.
    EXPECT_GE(Width(ascii), 4 * 6);
    EXPECT_LE(Width(ascii), 4 * 14);
    EXPECT_LE(ascii[3] - ascii[1], 16);
    EXPECT_GE(ascii[1], 10) << "the text hangs from its top";
    // Six characters at about 16 pixels each give 96, with 16 pixels of slack either way.
    EXPECT_NEAR(Width(japanese), 6 * 16, 16) << "full-width characters are about a size wide";
    EXPECT_NEAR(Width(big), 2 * Width(japanese), 8);
}

TEST_F(TextTest, EdgedTypeDrawsTheEdgeColourAroundTheText) {
    int edged = CreateFontToHandle(u"メイリオ", 20, -1, 3, -1, -1, 0, -1);
    int plain = CreateFontToHandle(u"メイリオ", 20, -1, 2, -1, -1, 0, -1);
    DrawTextWithFont(10, 10, u"文字", PackColor(255, 255, 255), edged, PackColor(255, 0, 0));
    DrawTextWithFont(10, 60, u"文字", PackColor(255, 255, 255), plain, PackColor(255, 0, 0));
    // Both colours are measured in the edged text's band; the plain draw starts at y 60 and is
    // checked separately.
    auto edge = Ink(0, 0, 400, 50, 0xFF0000), fill = Ink(0, 0, 400, 50, 0xFFFFFF);
    EXPECT_GT(Width(edge), 0);
    EXPECT_LT(edge[0], fill[0]) << "the edge lies outside the fill";
    EXPECT_EQ(Width(Ink(0, 50, 400, 100, 0xFF0000)), 0) << "the plain type has no edge";
    EXPECT_GT(Width(Ink(0, 50, 400, 100, 0xFFFFFF)), 0);
}

TEST_F(TextTest, DefaultFontFollowsTheDefaultSettings) {
    EXPECT_EQ(QueryDefaultFontSize(), 16);
    ChangeFont(u"メイリオ", -1);
    ChangeFontType(2);
    EXPECT_EQ(DrawTextAt(12, 12, u"ゲームを終了しますか？", PackColor(255, 255, 255), 0), 0);
    // Width at the default size 16, kept to compare with the same text drawn at size 12.
    int at16 = Width(Ink(0, 0, 800, 40));
    ASSERT_EQ(ChangeDefaultFontSize(12), 0);
    EXPECT_EQ(QueryDefaultFontSize(), 12);
    EXPECT_EQ(DrawTextAt(12, 52, u"ゲームを終了しますか？", PackColor(255, 255, 255), 0), 0);
    EXPECT_LT(Width(Ink(0, 40, 800, 80)), at16);
    // Formatted text draws exactly what the formatted string draws.
    DrawFormattedText(10, 100, PackColor(255, 255, 255), u"LOADING... (%d%%)", 50);
    DrawTextAt(10, 150, u"LOADING... (50%)", PackColor(255, 255, 255));
    auto px = kit::headless::ReadScreen(kScreenBack);
    // Compares rows 100 to 139 with rows 150 to 189, the first 300 columns, pixel for pixel.
    for (int y = 100; y < 140; ++y) {
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(px[y * 800 + x], px[(y + 50) * 800 + x]) << x << "," << y;
        }
    }
    // Keeps the comparison from passing when both bands are merely black.
    EXPECT_GT(Width(Ink(0, 100, 800, 140)), 0);
}

TEST_F(TextTest, BadHandlesAndArgumentsFail) {
    int font = CreateFontToHandle(u"メイリオ", 16, -1, 3, -1, -1, 0, -1);
    EXPECT_EQ(ReleaseFontHandle(font), 0);
    // A released handle can no longer draw, and releasing it a second time fails.
    EXPECT_EQ(DrawTextWithFont(0, 0, u"x", 0xFFFFFF, font), -1);
    EXPECT_EQ(ReleaseFontHandle(font), -1);
    EXPECT_EQ(ReleaseFontHandle(-1), -1);
    EXPECT_EQ(CreateFontToHandle(u"メイリオ", 0, -1, 3), -1);
    EXPECT_EQ(ChangeDefaultFontSize(0), -1);
    EXPECT_EQ(ChangeFontType(7), -1);
    int kept = CreateFontToHandle(u"メイリオ", 16, -1, 3);
    EXPECT_EQ(DrawTextWithFont(0, 0, u"x", 0xFFFFFF, kept, 0, 1), -1) << "no vertical writing";
    EXPECT_EQ(DrawTextWithFont(0, 0, u"", 0xFFFFFF, kept), 0) << "empty text draws nothing";
    // After the kit stops, even a handle that was valid fails, and no new font can be created.
    Stop();
    EXPECT_EQ(DrawTextWithFont(0, 0, u"x", 0xFFFFFF, kept), -1) << "fonts end with the kit";
    EXPECT_EQ(CreateFontToHandle(u"メイリオ", 16, -1, 3), -1);
    EXPECT_EQ(DrawTextAt(0, 0, u"x", 0xFFFFFF), -1);
}

} // namespace
