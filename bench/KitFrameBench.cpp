// A busy frame on the headless kit: 3 full-screen layers, 200 rotated, scaled, alpha-blended
// 64 x 64 pictures and 20 lines of Japanese text. Prints the median time of 300 frames, its
// parts, the budget and the memory bandwidth reference.
#include "BenchFolder.h"
#include "FrameBudget.h"

#include "kit/headless.h"
#include "kit/kit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 32-bit TGA (top-left origin, 8 alpha bits) of the given pixels, 0xAARRGGBB.
std::u16string WriteTga(const std::filesystem::path& path, int w, int h,
                        const std::vector<uint32_t>& pixels) {
    // The 18-byte TGA header: image type 2 (uncompressed true colour), no colour map, width and
    // height as little-endian 16-bit values, and 32 bits per pixel.
    std::vector<uint8_t> b{0,          0,
                           2,          0,
                           0,          0,
                           0,          0,
                           0,          0,
                           0,          0,
                           uint8_t(w), uint8_t(w >> 8),
                           uint8_t(h), uint8_t(h >> 8),
                           32,         0x28};
    // TGA stores each pixel as blue, green, red, alpha, so the 0xAARRGGBB value is written lowest
    // byte first.
    for (uint32_t p : pixels) {
        b.insert(b.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    // The path comes back as UTF-16 text, each char widened to one unit, which is the form
    // LoadImageFile takes below.
    std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

std::vector<uint32_t> Layer(int w, int h, int seed, bool holes) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With holes, every third 40 x 40 tile along each diagonal is fully transparent,
            // letting the layers beneath show through; for seed 1 the tile at column 0, row 2
            // gives 0 + 2 + 1 = 3 and is cut out.
            uint32_t a = holes && ((x / 40 + y / 40 + seed) % 3 == 0) ? 0 : 255;
            // Red follows x shifted by 40 per seed, green follows twice y, and blue is x xor y;
            // the masks wrap each channel to one byte.
            px.push_back(a << 24 | uint32_t((x + seed * 40) & 255) << 16 |
                         uint32_t((y * 2 + seed) & 255) << 8 | uint32_t((x ^ y) & 255));
        }
    }
    return px;
}

std::vector<uint32_t> Sprite() {
    std::vector<uint32_t> px;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double d = std::hypot(x - 31.5, y - 31.5);
            // An opaque disc of radius 30 about the picture's centre, a half-alpha rim out to 32
            // and clear corners, so blending is exercised at the rim.
            uint32_t a = d < 30 ? 255 : d < 32 ? 128 : 0;
            px.push_back(a << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80);
        }
    }
    return px;
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const bench::BenchFolder folder("qm_kit_bench_");
    const fs::path& dir = folder.Path();
    kit::headless::Use(0);
    if (SetGraphMode(800, 600, 32) != 0 || DxLib_Init() != 0) {
        std::fprintf(stderr, "the kit does not start\n");
        return 1;
    }
    int layers[3];
    for (int i = 0; i < 3; ++i) {
        // Layer 0 is opaque and layers 1 and 2 have holes, because i converts to the holes flag.
        auto name = WriteTga(dir / ("layer" + std::to_string(i)), 800, 600, Layer(800, 600, i, i));
        layers[i] = LoadImageFile(name.c_str());
    }
    int sprite = LoadImageFile(WriteTga(dir / "sprite", 64, 64, Sprite()).c_str());
    int font = CreateFontToHandle(u"メイリオ", 16, -1, 3, -1, -1, 0, -1);
    if (layers[0] < 0 || layers[1] < 0 || layers[2] < 0 || sprite < 0 || font < 0) {
        std::fprintf(stderr, "the bench's pictures or font do not load\n");
        return 1;
    }
    const std::u16string line = u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当";
    // The whole frame, and its layers, sprites and text.
    std::vector<double> times, layerTimes, spriteTimes, textTimes;
    auto now = [] { return std::chrono::steady_clock::now(); };
    auto ms = [](auto from, auto to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (int frame = 0; frame < 310; ++frame) {
        auto start = now();
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
        for (int layer : layers) {
            DrawExtendGraph(0, 0, 800, 600, layer, 1);
        }
        auto layersDone = now();
        // Alpha runs from 128 to 255, and scale runs from 0.8 to 1.592 because (i * 13) % 100 tops
        // out at 99. Positions stay at 40..759 across and 40..559 down, shifting with the frame.
        for (int i = 0; i < 200; ++i) {
            SetDrawBlendMode(kBlendAlpha, 128 + (i * 37 + frame) % 128);
            double scale = 0.8 + 0.8 * ((i * 13) % 100) / 100.0;
            DrawImageRotated(40 + (i * 97 + frame) % 720, 40 + (i * 53) % 520, scale,
                             i * 0.1 + frame * 0.02, sprite, 1, i % 2);
        }
        // Blending is turned off before the text, so the text and the next frame's layers draw
        // plainly.
        SetDrawBlendMode(kBlendNone, 0);
        auto spritesDone = now();
        for (int i = 0; i < 20; ++i) {
            DrawTextWithFont(20, 20 + i * 28, line.c_str(), PackColor(255, 255, 255), font,
                             PackColor(0, 0, 0));
        }
        auto textDone = now();
        PresentFrame();
        if (frame >= 10) { // the first frames render the text once
            times.push_back(ms(start, now()));
            layerTimes.push_back(ms(start, layersDone));
            spriteTimes.push_back(ms(layersDone, spritesDone));
            textTimes.push_back(ms(spritesDone, textDone));
        }
    }
    // Setting QM_BENCH_PNG saves the last presented frame to that file for a visual check.
    if (const char* png = std::getenv("QM_BENCH_PNG")) {
        kit::headless::SaveScreenPng(kScreenFront, png);
    }
    // The kit is shut down before Report, so Report's frame copy is timed on its own.
    DxLib_End();
    bench::Report("busy frame", times, 6.0);
    std::printf("  clear and layers %.2f ms, sprites %.2f ms, text %.2f ms\n",
                bench::Median(layerTimes), bench::Median(spriteTimes), bench::Median(textTimes));
    return 0;
}
