/*
 * Draws shapes, blends, clips and offscreen targets through the headless kit, then reads the
 * pixels back to check where and how they landed. Each test starts from the fixture's fresh 800 x
 * 600 kit. Pixels are compared as 0xRRGGBB, either exactly or through Near, which allows one step
 * per channel. The draw target, blend mode, brightness and clip stay set until changed, so tests
 * put blend and brightness back to plain after using them.
 */
#include "HeadlessKit.h"
#include "MediaFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {
// Channels may differ by one through the renderer's rounding.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    // Compares red, green and blue one at a time and ignores the bits above 24: for example
    // 0xB1B1B1 against 0xB2B0B1 passes, while 0xB3B1B1 fails.
    for (int shift : {16, 8, 0}) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > 1) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%06X is not near 0x%06X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

using DrawTest = HeadlessKit;

TEST_F(DrawTest, ShapesLandOnTheRightPixels) {
    ASSERT_EQ(SetDrawScreen(kScreenBack), 0);
    ASSERT_EQ(ClearDrawScreen(), 0);
    FillRectangle(10, 10, 20, 20, PackColor(255, 0, 0));
    DrawRectangle(100, 100, 110, 110, PackColor(0, 255, 0));
    // The last argument chooses a filled disc (1) or a ring (0), so the table expects the disc's
    // centre blue and the ring's centre 400,300 black.
    DrawCircleShape(300, 300, 10, PackColor(0, 0, 255), 1);
    DrawCircleShape(400, 300, 10, PackColor(255, 255, 0), 0);
    DrawSegment(500, 50, 600, 50, PackColor(255, 255, 255));

    // Each case is a pixel and the colour expected there. Right and bottom edges are exclusive:
    // 20,20 and 110,105 stay black, and the outline leaves its inside at 105,105 empty.
    struct Case {
        int x, y;
        uint32_t color;
    } cases[] = {
        {10, 10, 0xFF0000},   {19, 19, 0xFF0000},   {20, 20, 0},         {9, 15, 0},
        {100, 100, 0x00FF00}, {109, 105, 0x00FF00}, {105, 105, 0},       {110, 105, 0},
        {300, 300, 0x0000FF}, {309, 300, 0x0000FF}, {310, 290, 0},       {400, 300, 0},
        {410, 300, 0xFFFF00}, {400, 290, 0xFFFF00}, {550, 50, 0xFFFFFF}, {550, 51, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pixel(kScreenBack, c.x, c.y), c.color) << c.x << "," << c.y;
    }
}

// Shapes reaching far past the screen are cut to it: no overflow, no time or memory spent off it.
TEST_F(DrawTest, FarShapesAreCutToTheScreen) {
    ASSERT_EQ(SetDrawScreen(kScreenBack), 0);
    // These are the int extremes, and kFar - kNear does not fit in an int.
    const int kFar = std::numeric_limits<int>::max(), kNear = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        std::function<void()> draw;
        // corner is the pixel expected at 0,0 and centre the one at 400,300. A frame or ring far
        // larger than the screen leaves both black, while the frame whose left edge is x = 0
        // colours column 0.
        uint32_t corner, centre;
    } cases[] = {
        {"fill everything", [&] { FillRectangle(kNear, kNear, kFar, kFar, 0xFF0000); }, 0xFF0000,
         0xFF0000},
        {"frame outside", [&] { DrawRectangle(kNear, kNear, kFar, kFar, 0xFF0000); }, 0, 0},
        {"frame's left edge", [&] { DrawRectangle(0, kNear, kFar, kFar, 0xFF0000); }, 0xFF0000, 0},
        {"huge disc", [&] { DrawCircleShape(400, 300, kFar, 0x00FF00, 1); }, 0x00FF00, 0x00FF00},
        {"huge ring", [&] { DrawCircleShape(400, 300, kFar, 0x00FF00, 0); }, 0, 0},
        {"far disc", [&] { DrawCircleShape(kFar, kNear, kFar / 2, 0x00FF00, 1); }, 0, 0},
    };
    for (const auto& c : cases) {
        // The screen is cleared before each case, so each case sees only its own drawing.
        ClearDrawScreen();
        c.draw();
        EXPECT_EQ(Pixel(kScreenBack, 0, 0), c.corner) << c.name;
        EXPECT_EQ(Pixel(kScreenBack, 400, 300), c.centre) << c.name;
    }
}

TEST_F(DrawTest, BlendModesAndBrightness) {
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    FillRectangle(0, 0, 800, 600, PackColor(100, 100, 100));

    SetDrawBlendMode(kBlendAlpha, 128);
    FillRectangle(0, 0, 10, 10, PackColor(255, 255, 255));
    SetDrawBlendMode(kBlendAdd, 100);
    FillRectangle(10, 0, 20, 10, PackColor(255, 0, 0));
    SetDrawBlendMode(kBlendSub, 255);
    FillRectangle(20, 0, 30, 10, PackColor(50, 200, 0));
    // kBlendNone with param 0 still draws at full strength, as the 0x64C800 check shows. The
    // brightness scales each channel by its value / 255.
    SetDrawBlendMode(kBlendNone, 0);
    SetDrawBright(128, 255, 0);
    FillRectangle(30, 0, 40, 10, PackColor(200, 200, 200));
    SetDrawBright(255, 255, 255);

    EXPECT_TRUE(Near(Pixel(kScreenBack, 5, 5), 0xB1B1B1));  // 100 + (255 - 100) * 128 / 255
    EXPECT_TRUE(Near(Pixel(kScreenBack, 15, 5), 0xC86464)); // 100 + 255 * 100 / 255
    EXPECT_TRUE(Near(Pixel(kScreenBack, 25, 5), 0x320064)); // 100 - 50, 100 - 200 -> 0, 100 - 0
    EXPECT_TRUE(Near(Pixel(kScreenBack, 35, 5), 0x64C800)); // 200 scaled by 128, 255, 0
    EXPECT_TRUE(Near(Pixel(kScreenBack, 45, 5), 0x646464)); // untouched

    int mode = -1, param = -1;
    // The mode read back is the last one set, and an unknown mode number such as 7 is refused with
    // -1.
    GetDrawBlendMode(&mode, &param);
    EXPECT_EQ(mode, kBlendNone);
    EXPECT_EQ(SetDrawBlendMode(7, 0), -1);
}

TEST_F(DrawTest, ClipRectangleLimitsDrawing) {
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    // The clip includes 50 and excludes 60, as the checks at 49, 50, 59 and 60 show.
    ASSERT_EQ(SetClipRect(50, 50, 60, 60), 0);
    int x1, y1, x2, y2;
    QueryClipRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{50, 50, 60, 60}));
    FillRectangle(0, 0, 800, 600, PackColor(255, 255, 255));
    EXPECT_EQ(Pixel(kScreenBack, 49, 55), 0u);
    EXPECT_EQ(Pixel(kScreenBack, 50, 50), 0xFFFFFFu);
    EXPECT_EQ(Pixel(kScreenBack, 59, 59), 0xFFFFFFu);
    EXPECT_EQ(Pixel(kScreenBack, 60, 59), 0u);
    // Subtractive blending is our own pass: it must keep to the clip too.
    SetDrawBlendMode(kBlendSub, 255);
    SetClipRect(50, 50, 55, 60);
    FillRectangle(0, 0, 800, 600, PackColor(255, 0, 0));
    SetDrawBlendMode(kBlendNone, 0);
    // Subtracting red 255 from white leaves 0x00FFFF inside the narrowed clip. At x = 57, outside
    // it, the pixel stays white.
    EXPECT_EQ(Pixel(kScreenBack, 52, 52), 0x00FFFFu);
    EXPECT_EQ(Pixel(kScreenBack, 57, 52), 0xFFFFFFu);
    // Selecting a screen opens the clip again.
    SetDrawScreen(kScreenBack);
    QueryClipRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 0, 800, 600}));
}

TEST_F(DrawTest, AClipSetBeforeTheStartIsDropped) {
    Stop();
    // The clip is set while the kit is stopped; after Start the whole screen fills, so it was not
    // carried over.
    ASSERT_EQ(SetClipRect(0, 0, 10, 10), 0);
    Start(1000);
    FillRectangle(0, 0, 800, 600, PackColor(255, 255, 255));
    EXPECT_EQ(Pixel(kScreenBack, 400, 300), 0xFFFFFFu);
}

TEST_F(DrawTest, PresentCopiesBackToFrontAndFrontKeepsDrawing) {
    int presents = 0;
    kit::headless::OnPresent([&] { ++presents; });
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    FillRectangle(0, 0, 800, 600, PackColor(10, 20, 30));
    // Drawing went to the back screen, so the front stays black until PresentFrame copies it and
    // calls the present hook once.
    EXPECT_EQ(Pixel(kScreenFront, 5, 5), 0u);
    PresentFrame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(Pixel(kScreenFront, 5, 5), 0x0A141Eu);
    // The quit box is drawn straight onto the front screen over the last frame.
    SetDrawScreen(kScreenFront);
    FillRectangle(2, 2, 298, 108, PackColor(1, 1, 1));
    EXPECT_EQ(Pixel(kScreenFront, 5, 5), 0x010101u);
    EXPECT_EQ(Pixel(kScreenFront, 400, 300), 0x0A141Eu);
    EXPECT_EQ(QueryDrawTarget(), kScreenFront);
}

TEST_F(DrawTest, OffscreenTargets) {
    // Offscreen handles are positive, and a zero width makes creation fail with -1.
    int t = CreateOffscreenTarget(64, 32);
    ASSERT_GT(t, 0);
    ASSERT_EQ(SetDrawScreen(t), 0);
    EXPECT_EQ(QueryDrawTarget(), t);
    FillRectangle(0, 0, 8, 8, PackColor(0, 255, 0));
    int w = 0, h = 0;
    // ReadScreen returns the pixels row by row, so index 10 is x = 10 on row 0, which lies outside
    // the 8 x 8 fill.
    auto px = kit::headless::ReadScreen(t, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(px.at(0), 0x00FF00u);
    EXPECT_EQ(px.at(10), 0u);
    EXPECT_EQ(ReleaseHandle(t), 0);
    EXPECT_EQ(QueryDrawTarget(), kScreenBack) << "releasing the target in use selects the back";
    EXPECT_EQ(SetDrawScreen(t), -1);
    EXPECT_EQ(ReleaseHandle(t), 0) << "a second release is harmless";
    EXPECT_EQ(CreateOffscreenTarget(0, 10), -1);
}

TEST_F(DrawTest, ScreenSavesAsPng) {
    SetDrawScreen(kScreenBack);
    FillRectangle(0, 0, 800, 600, PackColor(255, 0, 0));
    PresentFrame();
    // Only bytes 1 to 3 of the file's signature are checked, the letters P, N and G.
    const std::string path = fixtures::TempFile("kit_front.png");
    ASSERT_TRUE(kit::headless::SaveScreenPng(kScreenFront, path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    ASSERT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
}
