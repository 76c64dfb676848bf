/*
 * Tests how the kit decodes, caches, cuts and draws pictures. Each writer from MediaFixtures turns
 * the 4 x 3 pattern into a file that LoadImageFile must decode to the right size and pixels, read
 * back through kit::headless::ReadPicture. Damaged, oversized and missing files must return -1 and
 * leave a log line naming them, found with LogMentions. PictureDrawTest loads the pattern and
 * clears the back screen, then checks single screen pixels after rotated, stretched, part, blended
 * and clipped draws. Near allows a per-channel tolerance, and the memfile functions stand in for
 * the kit's file operations.
 */
#include "HeadlessKit.h"
#include "MediaFixtures.h"
#include "Reproducers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

using fixtures::Bytes;
using fixtures::Place;
using fixtures::Rgba;

namespace {

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    // Alpha is compared first, then red, green and blue; the first channel off by more than
    // tolerance fails, so 0xB232B1 against 0xB132B1 passes at 1.
    for (int shift : {24, 16, 8, 0}) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            char text[80];
            std::snprintf(text, sizeof text, "0x%08X is not within %d of 0x%08X", actual, tolerance,
                          expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

bool LogMentions(const std::string& what) {
    for (const auto& line : kit::headless::TakeKitLog()) {
        if (line.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A true-colour TGA with an id field and a colour map it does not use, of an entry size no
// mapped picture has: both are stepped over.
Bytes WriteTga32WithUnusedMap(const Rgba& pic) {
    Bytes b = fixtures::WriteTga32(pic);
    b[0] = 2; // id field length
    b[1] = 1; // a colour map is present
    b[5] = 3; // three entries
    b[7] = 7; // of 7 bits, one byte each
    const Bytes extra{'i', 'd', 0xEE, 0xEE, 0xEE};
    // Two id bytes and three one-byte map entries go in right after the 18-byte header, so the
    // pixels now start at offset 23.
    b.insert(b.begin() + 18, extra.begin(), extra.end());
    return b;
}

struct FormatCase {
    const char* name;
    std::function<Bytes(const Rgba&)> write;
    bool alpha; // keeps transparency
    int blow;   // pixels per pattern pixel (lossy formats smear single pixels)
    // The largest per-channel difference Near accepts.
    int tolerance;
};

// jpeg's blow of 8 matches JPEG's 8 x 8 blocks, and theora's 16 gives each pattern pixel a whole
// macroblock and the 64 x 48 size WriteTheora needs.
const FormatCase kFormats[] = {
    {"png", fixtures::WritePng, true, 1, 0},
    {"palette-png", fixtures::WritePalettePng, true, 1, 0},
    {"jpeg", fixtures::WriteJpeg, false, 8, 12},
    {"tiff", fixtures::WriteTiff, true, 1, 1},
    {"bmp24", fixtures::WriteBmp24, false, 1, 0},
    {"bmp8", fixtures::WriteBmp8, false, 1, 0},
    {"bmp32", fixtures::WriteBmp32, true, 1, 0},
    {"tga32", fixtures::WriteTga32, true, 1, 0},
    {"tga-rle24", fixtures::WriteTgaRle24, false, 1, 0},
    {"tga32-unused-map", WriteTga32WithUnusedMap, true, 1, 0},
    {"dds32", fixtures::WriteDds32, true, 1, 0},
    {"theora", fixtures::WriteTheora, false, 16, 16},
};

using PictureTest = HeadlessKit;

TEST_F(PictureTest, EveryFormatDecodesToTheRightSizeAndPixels) {
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.name);
        Rgba picture = fixtures::Blown(fixtures::Pattern(f.alpha), f.blow);
        int handle = LoadImageFile(Place(f.name, f.write(picture)).c_str(), 0);
        ASSERT_GE(handle, 0) << ::testing::PrintToString(kit::headless::TakeKitLog());
        int w = 0, h = 0;
        ASSERT_EQ(GetGraphSize(handle, &w, &h), 0);
        EXPECT_EQ(w, picture.width);
        EXPECT_EQ(h, picture.height);
        auto pixels = kit::headless::ReadPicture(handle);
        // The centre of every pattern pixel.
        for (int y = f.blow / 2; y < picture.height; y += f.blow) {
            for (int x = f.blow / 2; x < picture.width; x += f.blow) {
                uint32_t expected = picture.At(x, y);
                uint32_t actual = pixels[static_cast<size_t>(y) * w + x];
                if ((expected >> 24) == 0) {
                    EXPECT_EQ(actual >> 24, 0u) << x << "," << y; // colour of nothing is free
                } else {
                    EXPECT_TRUE(Near(actual, expected, f.tolerance)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PictureTest, CompressedDdsBlocksDecode) {
    struct Case {
        const char* kind;
        // Expected top-row pixels: the mixes are 0xAA, two thirds of 255, and 0x55, one third.
        // DXT3's alpha row is 0, 0x55, 0xAA, 0xFF, and DXT5's index 2 gives 6 * 255 / 7 = 218 =
        // 0xDA.
        uint32_t row0[4];
    } cases[] = {
        // c0 red, c1 blue, then two thirds and one third of the way between them
        {"DXT1", {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
        {"DXT3", {0x00FF0000, 0x550000FF, 0xAAAA0055, 0xFF5500AA}},
        {"DXT5", {0xFFFF0000, 0x000000FF, 0xDAAA0055, 0xFF5500AA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        int handle = LoadImageFile(Place(c.kind, fixtures::WriteDdsBlock(c.kind)).c_str());
        ASSERT_GE(handle, 0);
        auto px = kit::headless::ReadPicture(handle);
        ASSERT_EQ(px.size(), 16u);
        for (int x = 0; x < 4; ++x) {
            EXPECT_TRUE(Near(px[x], c.row0[x], 1)) << x;
        }
        // Pixel 15, bottom right, uses colour index 0 and the opaque alpha of the lower rows, so
        // it is pure red.
        EXPECT_TRUE(Near(px[15], 0xFFFF0000, 0));
    }
}

TEST_F(PictureTest, DamagedFilesFailWithALogLine) {
    // Blown by 16 so that every writer, theora included, can write the picture before it is cut.
    Rgba picture = fixtures::Blown(fixtures::Pattern(true), 16);
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& f : kFormats) {
        Bytes good = f.write(picture);
        // Each file is cut to half its bytes and to its first 20 bytes.
        files.emplace_back(std::string(f.name) + "-half",
                           Bytes(good.begin(), good.begin() + good.size() / 2));
        files.emplace_back(std::string(f.name) + "-head", Bytes(good.begin(), good.begin() + 20));
    }
    // A 256 x 192 JPEG with a tenth of its bytes cut from the end, so it breaks off within the
    // scan data.
    Bytes jpeg = fixtures::WriteJpeg(fixtures::Blown(fixtures::Pattern(false), 64));
    files.emplace_back("jpeg-scan-cut", Bytes(jpeg.begin(), jpeg.end() - jpeg.size() / 10));
    Bytes dds = fixtures::WriteDdsBlock("DXT5");
    // One byte short of the DXT5 block.
    files.emplace_back("dxt5-cut", Bytes(dds.begin(), dds.end() - 1));
    std::string text = "this is not a picture at all";
    files.emplace_back("garbage", Bytes(text.begin(), text.end()));
    files.emplace_back("empty", Bytes());
    // Found by fuzzing.
    files.emplace_back("tga-cut-id", reproducers::TgaCutIdField());
    files.emplace_back("jpeg-large-cut", reproducers::JpegLargeAndCutShort());
    kit::headless::TakeKitLog();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadImageFile(Place(name, bytes).c_str()), -1);
        // Place's path ends with the name, so the log line can be matched by it.
        EXPECT_TRUE(LogMentions(name)) << "the log names the file";
    }
    EXPECT_EQ(LoadImageFile(u"no/such/file.png"), -1);
    EXPECT_TRUE(LogMentions("no/such/file.png"));
}

TEST_F(PictureTest, JpegsOfMoreThanAHundredScansAreRefused) {
    kit::headless::TakeKitLog();
    EXPECT_GE(LoadImageFile(Place("scans-100", reproducers::JpegManyScans(100)).c_str()), 0);
    EXPECT_FALSE(LogMentions("scans"));
    EXPECT_EQ(LoadImageFile(Place("scans-101", reproducers::JpegManyScans(101)).c_str()), -1);
    EXPECT_TRUE(LogMentions("scans-101\": jpeg: more than 100 scans"));
}

// Small files declaring large pictures are refused before the picture's memory is taken; one
// colour over a large picture, which compresses as far as the formats allow, still loads.
TEST_F(PictureTest, PicturesLargerThanTheirBytesCanHoldAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    } refused[] = {
        {"jpeg-large-cut", reproducers::JpegLargeAndCutShort(),
         "jpeg: 9663 x 2512 pixels cannot be held in 442 bytes"},
        {"png-large-empty", reproducers::PngLargeAndEmpty(),
         "png: 4096 x 8192 pixels cannot be held in 69 bytes"},
        {"tiff-large-empty", reproducers::TiffLargeAndEmpty(),
         "tiff: 16384 x 2048 pixels cannot be held in 126 bytes"},
        {"bmp-rle-large-empty", reproducers::BmpRleLargeAndEmpty(),
         "bmp: 16384 x 2048 pixels cannot be held in 60 bytes"},
        // The first frame's data are those of a 64 x 48 picture.
        {"theora-large",
         fixtures::WriteTheoraDeclaring(fixtures::Blown(fixtures::Pattern(false), 16), 16384, 2048),
         "theora: 16384 x 2048 pixels cannot be held in"},
    };
    kit::headless::TakeKitLog();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadImageFile(Place(c.name, c.bytes).c_str()), -1);
        // Reasons are matched as substrings; the theora one leaves out the byte count, which
        // depends on the encoder's output.
        EXPECT_TRUE(LogMentions(c.reason));
    }
    // A 2048 x 2048 picture of one colour shows that the limit still lets through real files that
    // compress well.
    Rgba plain{2048, 2048, std::vector<uint32_t>(2048 * 2048, 0xFF000000)};
    struct Plain {
        const char* name;
        Bytes (*write)(const Rgba&);
    } plains[] = {{"jpeg-plain", fixtures::WriteJpeg},
                  {"png-plain", fixtures::WritePng},
                  {"tiff-plain", fixtures::WriteTiff}};
    for (const auto& p : plains) {
        SCOPED_TRACE(p.name);
        EXPECT_GE(LoadImageFile(Place(p.name, p.write(plain)).c_str()), 0)
            << ::testing::PrintToString(kit::headless::TakeKitLog());
    }
    // 1024 x 1024 keeps theora at a multiple of 16.
    Rgba smaller{1024, 1024, std::vector<uint32_t>(1024 * 1024, 0xFF000000)};
    EXPECT_GE(LoadImageFile(Place("theora-plain", fixtures::WriteTheora(smaller)).c_str()), 0)
        << ::testing::PrintToString(kit::headless::TakeKitLog());
    // An RLE8 picture painted by runs of 255 pixels, two to a row, as densely as runs can.
    Bytes rle = reproducers::BmpRleLargeAndEmpty();
    // The last two bytes are cut, and the end-of-bitmap code 00 01 is appended after the new rows.
    rle.resize(rle.size() - 2);
    for (int row = 0; row < 64; ++row) {
        // Each row is two runs of 255 pixels of colour index 0, then the end-of-line code 00 00.
        rle.insert(rle.end(), {0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00});
    }
    rle.insert(rle.end(), {0x00, 0x01});
    const uint8_t size[] = {0xFE, 0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00}; // 510 x 64
    // Width 510 and height 64, little-endian, written over the width and height fields at offset
    // 18.
    std::copy(std::begin(size), std::end(size), rle.begin() + 18);
    EXPECT_GE(LoadImageFile(Place("bmp-rle-dense", rle).c_str()), 0)
        << ::testing::PrintToString(kit::headless::TakeKitLog());
}

TEST_F(PictureTest, TransColorAppliesToPicturesLoadedAfterIt) {
    Bytes bmp = fixtures::WriteBmp24(fixtures::Pattern(false));
    int before = LoadImageFile(Place("key-before", bmp).c_str());
    // The key matches pixel 5, 0xFF0A141E, exactly.
    ASSERT_EQ(SetTransColor(0x0A, 0x14, 0x1E), 0);
    int after = LoadImageFile(Place("key-after", bmp).c_str());
    // Loaded before the key, pixel 5 keeps its colour; loaded after it, the pixel becomes clear.
    EXPECT_EQ(kit::headless::ReadPicture(before)[5], 0xFF0A141Eu);
    EXPECT_EQ(kit::headless::ReadPicture(after)[5] >> 24, 0u);
    EXPECT_EQ(kit::headless::ReadPicture(after)[4], 0xFF000000u) << "other colours stay";
}

// Tests start game after game in one process and share what was decoded: a file whose bytes
// changed since, under the same name, and a colour key that came since, give what the file
// holds now, also after the kit was ended and started again.
TEST_F(PictureTest, SharedDecodesGiveOnlyWhatTheFileHoldsNow) {
    struct SharingOff {
        // Turns sharing back off however the test leaves, ASSERT failures included, so later tests
        // do not share.
        ~SharingOff() { kit::headless::ShareDecodedMedia(false); }
    } sharingOff;
    kit::headless::ShareDecodedMedia(true);
    const Rgba red{2, 1, {0xFFFF0000u, 0xFF0A141Eu}};
    const Rgba blue{2, 1, {0xFF0000FFu, 0xFF0A141Eu}};
    const std::u16string name = Place("shared", fixtures::WritePng(red));
    EXPECT_EQ(kit::headless::ReadPicture(LoadImageFile(name.c_str())), red.pixels);

    // The same file must decode to the same pixels after the kit is ended and started again.
    Stop();
    Start(1000);
    EXPECT_EQ(kit::headless::ReadPicture(LoadImageFile(name.c_str())), red.pixels);
    // Place overwrites the file at the same path with different bytes.
    Place("shared", fixtures::WritePng(blue));
    EXPECT_EQ(kit::headless::ReadPicture(LoadImageFile(name.c_str())), blue.pixels)
        << "a changed file is decoded anew";
    int cells[2] = {-1, -1};
    // Two 1 x 1 cells of the changed file; the first must be blue too.
    ASSERT_EQ(LoadDivGraph(name.c_str(), 2, 2, 1, 1, 1, cells), 0);
    EXPECT_EQ(kit::headless::ReadPicture(cells[0]), std::vector<uint32_t>{0xFF0000FFu});

    ASSERT_EQ(SetTransColor(0x0A, 0x14, 0x1E), 0);
    // After the key, the second pixel reads as 0, colour and alpha both.
    EXPECT_EQ(kit::headless::ReadPicture(LoadImageFile(name.c_str())),
              (std::vector<uint32_t>{0xFF0000FFu, 0}))
        << "the colour key applies to a file decoded before it";
}

TEST_F(PictureTest, DivGraphCutsCellsRowByRow) {
    Rgba picture = fixtures::Pattern(true);
    std::u16string name = Place("cells", fixtures::WritePng(picture));
    int handles[6];
    // Six 2 x 1 cells, two across and three down: cell i is at x = 2 * (i % 2), y = i / 2, so cell
    // 3 holds pattern pixels (2, 1) and (3, 1).
    ASSERT_EQ(LoadDivGraph(name.c_str(), 6, 2, 3, 2, 1, handles), 0);
    for (int i = 0; i < 6; ++i) {
        int w = 0, h = 0;
        GetGraphSize(handles[i], &w, &h);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        auto px = kit::headless::ReadPicture(handles[i]);
        EXPECT_EQ(px, (std::vector<uint32_t>{picture.At(i % 2 * 2, i / 2),
                                             picture.At(i % 2 * 2 + 1, i / 2)}))
            << i;
    }
    // Releasing one cell leaves the others (they share the picture).
    ReleaseHandle(handles[0]);
    EXPECT_EQ(GetGraphSize(handles[0], nullptr, nullptr), -1);
    EXPECT_EQ(kit::headless::ReadPicture(handles[5]).size(), 2u);

    int bad[5] = {7, 7, 7, 7, 7};
    kit::headless::TakeKitLog();
    // Four 2 x 2 cells in a row need 8 x 2 pixels, more than the 4 x 3 file has; the first four
    // outputs are still set to -1.
    EXPECT_EQ(LoadDivGraph(name.c_str(), 4, 4, 1, 2, 2, bad), -1) << "cells larger than the file";
    EXPECT_EQ((std::vector<int>(bad, bad + 4)), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_TRUE(LogMentions("smaller"));
    // Five cells cannot fit a 2 x 2 grid.
    EXPECT_EQ(LoadDivGraph(name.c_str(), 5, 2, 2, 1, 1, bad), -1) << "more cells than the grid";
}

TEST_F(PictureTest, ReleaseIsHarmlessForUnknownHandlesAndAfterTheEnd) {
    int handle =
        LoadImageFile(Place("release", fixtures::WritePng(fixtures::Pattern(true))).c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(ReleaseHandle(handle), 0);
    // A released handle is unknown to the draw calls.
    EXPECT_EQ(DrawImageRotated(10, 10, 1.0, 0.0, handle, 1), -1);
    EXPECT_EQ(ReleaseHandle(handle), 0);
    EXPECT_EQ(ReleaseHandle(-1), 0);
    int kept = LoadImageFile(Place("kept", fixtures::WritePng(fixtures::Pattern(true))).c_str());
    Stop();
    EXPECT_EQ(ReleaseHandle(kept), 0);
    EXPECT_EQ(LoadImageFile(Place("late", fixtures::WritePng(fixtures::Pattern(true))).c_str()), -1)
        << "nothing loads before the kit starts";
}

class PictureDrawTest : public HeadlessKit {
protected:
    void SetUp() override {
        HeadlessKit::SetUp();
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
        picture_ = fixtures::Pattern(true);
        handle_ = LoadImageFile(Place("draw", fixtures::WritePng(picture_)).c_str());
        ASSERT_GE(handle_, 0);
    }
    // Alpha is masked off because Pixel reports colour alone, as the expected values show.
    uint32_t At(int x, int y) const { return picture_.At(x, y) & 0xFFFFFF; }
    void Expect(const std::vector<std::tuple<int, int, uint32_t>>& cases) {
        for (auto [x, y, color] : cases) {
            EXPECT_EQ(Pixel(kScreenBack, x, y), color) << x << "," << y;
        }
    }
    Rgba picture_;
    int handle_ = -1;
};

TEST_F(PictureDrawTest, RotatedCallsPlaceEveryPixel) {
    // Centred on (100, 100): the 4 x 3 picture covers 98..101 x 99..101. Its centre row 1.5
    // puts every pixel centre on a row edge of the picture, which takes the row above.
    DrawImageRotated(100, 100, 1.0, 0.0, handle_, 1, 0);
    Expect({{98, 99, At(0, 0)},
            {101, 99, At(3, 0)},
            {98, 101, At(0, 2)},
            {97, 99, 0},
            {102, 99, 0},
            {98, 98, 0},
            {98, 102, 0}});
    // Turned: the row reads right to left at the same place.
    DrawImageRotated(100, 200, 1.0, 0.0, handle_, 1, 1);
    Expect({{98, 199, At(3, 0)}, {101, 199, At(0, 0)}});
    // About the corner, twice the size.
    DrawImageRotatedAbout(200, 100, 0, 0, 2.0, 0.0, handle_, 1, 0);
    // At scale 2 from (200, 100), pattern pixel (x, y) covers 200 + 2x to 201 + 2x and 100 + 2y to
    // 101 + 2y, so the picture ends at 207 x 105.
    Expect({{200, 100, At(0, 0)},
            {201, 101, At(0, 0)},
            {202, 100, At(1, 0)},
            {207, 105, At(3, 2)},
            {208, 105, 0},
            {207, 106, 0}});
    // A quarter turn clockwise about the corner: picture x runs down, picture y runs left.
    DrawImageRotatedAbout(300, 100, 0, 0, 1.0, M_PI / 2, handle_, 1, 0);
    // (3, 0) lands three rows down at (299, 103) and (0, 2) two columns left at (297, 100); column
    // 300 is right of the picture.
    Expect({{299, 100, At(0, 0)}, {299, 103, At(3, 0)}, {297, 100, At(0, 2)}, {300, 100, 0}});
    // Turned about a centre that is a point of the mirrored picture.
    DrawImageRotatedAbout(300, 200, 1, 0, 1.0, 0.0, handle_, 1, 1);
    // In the mirrored picture, column 1 holds pattern x 2, so it sits on 300, with x 3 to its left
    // and x 0 two columns to its right.
    Expect({{299, 200, At(3, 0)}, {300, 200, At(2, 0)}, {302, 200, At(0, 0)}});
    // A part about its corner (the meters' gauge).
    DrawImagePartRotated(400, 100, 1, 0, 2, 2, 0, 0, 1.0, 0.0, handle_, 1, 0);
    // The source rectangle starts at (1, 0) and is 2 x 2, drawn at (400, 100), so its corner pixel
    // is pattern (1, 0).
    Expect({{400, 100, At(1, 0)},
            {401, 100, At(2, 0)},
            {400, 101, At(1, 1)},
            {402, 100, 0},
            {400, 102, 0}});
}

TEST_F(PictureDrawTest, DrawCallsMakeNoOtherCallOfTheTestHooks) {
    // A test that makes GetGraphSize fail, or records every call, sees the draw calls alone.
    kit::headless::FailCall("GetGraphSize");
    // "*" records every call, so three entries mean each draw made one hooked call, its own.
    kit::headless::RecordCalls({"*"});
    EXPECT_EQ(DrawImageRotated(100, 100, 1.0, 0.0, handle_, 1, 0), 0);
    EXPECT_EQ(DrawImageRotatedAbout(200, 100, 0, 0, 1.0, 0.0, handle_, 1, 0), 0);
    EXPECT_EQ(DrawExtendGraph(300, 100, 304, 103, handle_, 1), 0);
    EXPECT_EQ(kit::headless::TakeCallLog().size(), 3u);
    Expect({{98, 99, At(0, 0)}, {200, 100, At(0, 0)}, {300, 100, At(0, 0)}});
}

TEST_F(PictureDrawTest, StretchedCallsFillTheirRectangle) {
    DrawExtendGraph(500, 100, 508, 106, handle_, 1);
    // The 4 x 3 picture stretched to 8 x 6: each pattern pixel covers 2 x 2, and the right and
    // bottom edges 508 and 106 are outside.
    Expect({{500, 100, At(0, 0)}, {507, 105, At(3, 2)}, {508, 100, 0}, {500, 106, 0}});
    DrawExtendGraph(508, 200, 500, 206, handle_, 1); // right to left mirrors
    Expect({{500, 200, At(3, 0)}, {507, 200, At(0, 0)}});
    DrawImagePartStretched(600, 100, 604, 104, 0, 0, 2, 2, handle_, 1);
    // The 2 x 2 part stretched to 4 x 4: (603, 101) is source (1, 0).
    Expect({{600, 100, At(0, 0)}, {603, 101, At(1, 0)}, {603, 103, At(1, 1)}, {604, 100, 0}});
    EXPECT_EQ(DrawExtendGraph(0, 0, 0, 10, handle_, 1), 0) << "an empty rectangle draws nothing";
    EXPECT_EQ(DrawImagePartStretched(0, 0, 5, 5, 0, 0, -1, 2, handle_, 1), -1);
}

TEST_F(PictureDrawTest, TransparencyBlendingBrightnessAndClip) {
    FillRectangle(0, 0, 800, 600, PackColor(100, 100, 100));
    DrawImageRotatedAbout(10, 10, 0, 0, 1.0, 0.0, handle_, 1, 0);
    EXPECT_EQ(Pixel(kScreenBack, 12, 11), 0x646464u) << "transparent pixel";
    // (13, 11) is pattern pixel (3, 1), 0x80FF00FF. At 128 / 255 over grey, red is 100 + 155 *
    // 0.502 = 177.8 and green 100 * 0.498 = 49.8, hence 0xB132B1 within 1.
    EXPECT_TRUE(Near(Pixel(kScreenBack, 13, 11), 0xB132B1, 1)) << "half transparent pixel";
    DrawImageRotatedAbout(10, 20, 0, 0, 1.0, 0.0, handle_, 0, 0);
    EXPECT_NE(Pixel(kScreenBack, 12, 21), 0x646464u) << "drawn opaque";
    EXPECT_EQ(Pixel(kScreenBack, 13, 21), 0xFF00FFu);

    // Red brightness 128 scales only the red channel: red 255 becomes 0x80, and green is
    // untouched.
    SetDrawBright(128, 255, 255);
    DrawImageRotatedAbout(10, 30, 0, 0, 1.0, 0.0, handle_, 1, 0);
    SetDrawBright(255, 255, 255);
    EXPECT_TRUE(Near(Pixel(kScreenBack, 10, 30), 0x800000, 1));
    EXPECT_TRUE(Near(Pixel(kScreenBack, 11, 30), 0x00FF00, 1));

    SetDrawBlendMode(kBlendAlpha, 128);
    DrawImageRotatedAbout(10, 40, 0, 0, 1.0, 0.3, handle_, 1, 0); // rotated path
    DrawImageRotatedAbout(20, 40, 0, 0, 1.0, 0.0, handle_, 1, 0); // straight path
    SetDrawBlendMode(kBlendSub, 255);
    DrawImageRotatedAbout(30, 40, 0, 0, 1.0, 0.0, handle_, 1, 0);
    SetDrawBlendMode(kBlendNone, 0);
    // Alpha 128 mixes the red corner pixel with grey to about 178, 50, 50; subtraction takes 255
    // from red 100, which clamps to 0.
    EXPECT_TRUE(Near(Pixel(kScreenBack, 10, 40), 0xB23232, 1));
    EXPECT_TRUE(Near(Pixel(kScreenBack, 20, 40), 0xB23232, 1));
    EXPECT_EQ(Pixel(kScreenBack, 30, 40), 0x006464u) << "red taken away";

    // The clip's right edge 52 is exclusive: column 51 is drawn and 52 keeps the grey, on the
    // straight and the turned path alike.
    SetClipRect(50, 50, 52, 60);
    DrawImageRotatedAbout(50, 50, 0, 0, 1.0, 0.0, handle_, 1, 0);
    DrawImageRotatedAbout(50, 55, 0, 0, 1.0, 0.01, handle_, 1, 0);
    SetClipRect(0, 0, 800, 600);
    Expect({{51, 50, At(1, 0)}, {52, 50, 0x646464}, {51, 55, At(1, 0)}, {52, 55, 0x646464}});
}

// A figure on clear black needs no premultiplied copy; a clear pixel that keeps a colour does, and
// an opaque draw still shows that colour.
TEST_F(PictureDrawTest, ClearPixelsStayOutOfBlendedDrawsWhateverColourTheyKeep) {
    const uint32_t grey = 0x646464;
    struct Case {
        const char* name;
        uint32_t clear; // the clear pixel of a 2 x 1 picture beside an opaque red one
    };
    for (const Case c : {Case{"clear black", 0x00000000}, Case{"clear magenta", 0x00FF00FF}}) {
        SCOPED_TRACE(c.name);
        const int handle =
            LoadImageFile(Place(c.name, fixtures::WritePng({2, 1, {0xFFFF0000, c.clear}})).c_str());
        ASSERT_GE(handle, 0);
        FillRectangle(0, 0, 800, 600, grey);
        for (double angle : {0.0, 0.01}) { // the straight and the turned path
            // Scale 4 puts the red pixel over x 10 to 13 and the clear one over 14 to 17, so (15,
            // 11) must keep the grey.
            DrawImageRotatedAbout(10, 10, 0, 0, 4.0, angle, handle, 1, 0);
            EXPECT_EQ(Pixel(kScreenBack, 11, 11), 0xFF0000u) << angle;
            EXPECT_EQ(Pixel(kScreenBack, 15, 11), grey) << angle;
        }
        DrawImageRotatedAbout(10, 40, 0, 0, 1.0, 0.0, handle, 0, 0);
        EXPECT_EQ(Pixel(kScreenBack, 11, 40), c.clear & 0xFFFFFF) << "drawn opaque";
        SetDrawBlendMode(kBlendAdd, 255);
        DrawImageRotatedAbout(10, 50, 0, 0, 1.0, 0.0, handle, 1, 0);
        SetDrawBlendMode(kBlendNone, 0);
        EXPECT_EQ(Pixel(kScreenBack, 11, 50), grey) << "adds nothing";
        // The stored pixels keep the clear colour; whatever the kit uses for blended draws leaves
        // them unchanged.
        EXPECT_EQ(kit::headless::ReadPicture(handle), (std::vector<uint32_t>{0xFFFF0000, c.clear}));
    }
}

TEST_F(PictureDrawTest, ARotationTooSmallToSeeChangesNoPixel) {
    // The straight copy and the rotated path must agree on where every pixel lands.
    Rgba blown = fixtures::Blown(picture_, 3);
    int big = LoadImageFile(Place("blown", fixtures::WritePng(blown)).c_str());
    for (double scale : {1.0, 2.0, 1.5, 0.7}) {
        for (int turn : {0, 1}) {
            ClearDrawScreen();
            DrawImageRotated(100, 100, scale, 0.0, big, 1, turn);
            // An angle of 1e-12 takes the rotated path, yet each pixel must land where the
            // straight copy puts it, 200 columns to the right.
            DrawImageRotated(300, 100, scale, 1e-12, big, 1, turn);
            auto px = kit::headless::ReadScreen(kScreenBack);
            int differing = 0;
            for (int y = 50; y < 150; ++y) {
                for (int x = 50; x < 150; ++x) {
                    // Blending may round by one in the renderer's scaled copy.
                    differing += !Near(px[y * 800 + x], px[y * 800 + x + 200], 1);
                }
            }
            EXPECT_EQ(differing, 0) << "scale " << scale << " turn " << turn;
        }
    }
}

TEST_F(PictureDrawTest, OffscreenTargetsDrawLikePictures) {
    int target = CreateOffscreenTarget(4, 4);
    ASSERT_GE(target, 0);
    SetDrawScreen(target);
    FillRectangle(0, 0, 2, 4, PackColor(0, 0, 255));
    SetDrawScreen(kScreenBack);
    EXPECT_EQ(DrawExtendGraph(0, 0, 8, 8, target, 1), 0);
    // The 4 x 4 target is stretched to 8 x 8: screen x 3 is target x 1, in the blue half, and x 4
    // is target x 2, outside it.
    Expect({{3, 7, 0x0000FF}, {4, 0, 0}});
    EXPECT_EQ(DrawImageRotated(100, 100, 1.0, 0.0, 424242, 1), -1) << "unknown handle";
}

// The kit opens pictures through the table of file operations; here one that serves a picture
// from memory under an archive-style name.
namespace memfile {
Bytes gData;
size_t gPos = 0;
KitFile Open(const char16_t* path, int, int) {
    gPos = 0;
    // Only the path "0" opens, as a nonzero handle; every other path gets 0, so plain files fail
    // while this table is set.
    return std::u16string(path) == u"0" ? 0xF0000001u : 0;
}
int Close(KitFile) {
    return 0;
}
int64_t Tell(KitFile) {
    return static_cast<int64_t>(gPos);
}
int Seek(KitFile, int64_t offset, int origin) {
    // Origin 1 is the current position, 2 the end, and anything else the start; the result is
    // clamped into the data, so -10 from the start gives 0.
    gPos = static_cast<size_t>(std::clamp<int64_t>(offset + (origin == 1   ? gPos
                                                             : origin == 2 ? gData.size()
                                                                           : 0),
                                                   0, gData.size()));
    return 0;
}
size_t Read(void* buffer, size_t size, size_t count, KitFile) {
    // Copies at most the bytes left and reports whole items: 3 items of 4 bytes with 10 bytes left
    // copy 10 and return 2.
    size_t n = std::min(size * count, gData.size() - gPos);
    std::memcpy(buffer, gData.data() + gPos, n);
    gPos += n;
    return n / size;
}
int Eof(KitFile) {
    return gPos == gData.size() ? -1 : 0;
}
int Idle(KitFile) {
    return 1;
}
} // namespace memfile

TEST_F(PictureTest, PicturesOpenThroughTheFileTable) {
    memfile::gData = fixtures::WritePng(fixtures::Pattern(true));
    // Starting from the plain table keeps the entries not replaced, findClose among them.
    KitFileOps ops = PlainFileOperations();
    ops.open = memfile::Open;
    ops.close = memfile::Close;
    ops.tell = memfile::Tell;
    ops.seek = memfile::Seek;
    ops.read = memfile::Read;
    ops.eof = memfile::Eof;
    ops.idle = memfile::Idle;
    ASSERT_EQ(SetFileOperations(&ops), 0);
    int handle = LoadImageFile(u"0");
    std::u16string plain = Place("plain", memfile::gData);
    int plainHandle = LoadImageFile(plain.c_str());
    SetFileOperations(nullptr);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(plainHandle, -1) << "the table replaces the plain files";
    EXPECT_GE(LoadImageFile(plain.c_str()), 0) << "and null puts them back";

    KitFileOps broken = ops;
    broken.findClose = nullptr;
    EXPECT_EQ(SetFileOperations(&broken), -1);
    // Backslashes in kit paths become slashes on the host.
    EXPECT_EQ(HostPath(u"data\\pic\\a.png"), "data/pic/a.png");
}

} // namespace
