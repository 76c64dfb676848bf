// The drawing of pictures against a slow reference: the plain per-pixel formula, written out here
// once. Each target pixel's centre is mapped back into the picture (ties round down), the picture
// pixel found there is tinted and blended by the plain arithmetic of its mode.
#include "HeadlessKit.h"
#include "MediaFixtures.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

using fixtures::Rgba;

namespace {

// DrawImagePartRotated, DrawImageRotated (centred on the whole picture), DrawImagePartStretched.
enum class Call { Rotated, Centred, Stretched };

struct DrawCase {
    std::string name;
    Call call;
    bool alphaPicture; // else every pixel is opaque
    int transparent;
    // Rotated: (x, y) the placed centre, part (srcX, srcY, w, h), centre (cx, cy), scale, angle,
    // turn. Centred: the same with the whole picture and its centre. Stretched: (x, y)-(x2, y2),
    // part.
    int x, y, x2, y2;
    int srcX, srcY, w, h;
    int cx, cy;
    double scale, angle;
    int turn;
    int mode = kBlendNone, param = 255;
    std::array<int, 3> bright{255, 255, 255};
    std::array<int, 4> clip{0, 0, 37, 29}; // the target is 37 x 29
};

// The 7 x 5 test pictures: distinct colours; the alpha one has every kind of alpha.
Rgba Picture(bool alpha) {
    Rgba p{7, 5, {}};
    const uint32_t alphas[] = {255, 0, 128, 200, 255, 1, 255, 64};
    for (int i = 0; i < 35; ++i) {
        uint32_t a = alpha ? alphas[i % 8] : 255;
        p.pixels.push_back(a << 24 | uint32_t(i * 37 % 256) << 16 | uint32_t(i * 91 % 256) << 8 |
                           uint32_t(255 - i * 7));
    }
    return p;
}

// The target's pixels before a draw: a pattern, so that blending shows.
uint32_t Background(int x, int y) {
    return uint32_t(x * 7 % 256) << 16 | uint32_t(y * 9 % 256) << 8 | uint32_t((x + y) * 5 % 256);
}

// The part pixels a source coordinate may name: ceil(u) - 1 (a coordinate on a pixel edge takes
// the pixel before it), and the neighbour when u lies so near an edge that 16.16 arithmetic may
// round it either way. exact: the mapping is exact in 16.16 (no turn, scales whose inverse is a
// multiple of 1/65536), so an edge is an edge.
std::set<int> Candidates(double u, bool exact) {
    constexpr double kNear = 2e-3;
    if (exact && u == std::floor(u)) {
        return {int(u) - 1};
    }
    return {int(std::ceil(u - kNear)) - 1, int(std::ceil(u + kNear)) - 1};
}

bool Fixed(double v) {
    return v * 65536 == std::floor(v * 65536);
}

int Channel(uint32_t p, int shift) {
    return (p >> shift) & 0xFF;
}

// The plain formula of a blend: the picture pixel src (straight alpha) over dst.
uint32_t Blend(const DrawCase& c, uint32_t src, uint32_t dst) {
    double a = (c.transparent ? Channel(src, 24) : 255) / 255.0;
    double p = (c.mode == kBlendNone ? 255 : c.param) / 255.0;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        int shift = 16 - 8 * i;
        double s = Channel(src, shift) * c.bright[i] / 255.0, d = Channel(dst, shift);
        double v = c.mode == kBlendAdd   ? d + s * a * p
                   : c.mode == kBlendSub ? d - s * a * p
                                         : s * a * p + d * (1 - a * p);
        out |= uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    }
    return out;
}

// Every value the reference allows at target pixel (X, Y).
std::set<uint32_t> Expected(const DrawCase& c, const Rgba& pic, int X, int Y) {
    uint32_t before = Background(X, Y);
    if (X < c.clip[0] || Y < c.clip[1] || X >= c.clip[2] || Y >= c.clip[3]) {
        return {before};
    }
    // Placement: the part's point (cx, cy) lands on (x, y), scaled by (sx, sy), then turned.
    double cx = c.cx, cy = c.cy, sx = c.scale, sy = c.scale, angle = c.angle, x = c.x, y = c.y;
    if (c.call == Call::Centred) {
        cx = c.w / 2.0;
        cy = c.h / 2.0;
    }
    if (c.call == Call::Stretched) {
        cx = cy = angle = 0;
        sx = double(c.x2 - c.x) / c.w;
        sy = double(c.y2 - c.y) / c.h;
    } else if (c.turn) {
        cx = c.w - cx;
        sx = -sx;
    }
    double dx = X + 0.5 - x, dy = Y + 0.5 - y, cs = std::cos(angle), sn = std::sin(angle);
    double u = cx + (cs * dx + sn * dy) / sx, v = cy + (-sn * dx + cs * dy) / sy;
    bool exact = angle == 0 && Fixed(1 / sx) && Fixed(1 / sy);
    std::set<uint32_t> out;
    for (int pu : Candidates(u, exact)) {
        for (int pv : Candidates(v, exact)) {
            int px = c.srcX + pu, py = c.srcY + pv;
            bool inside = pu >= 0 && pu < c.w && pv >= 0 && pv < c.h && px >= 0 && px < pic.width &&
                          py >= 0 && py < pic.height;
            out.insert(inside ? Blend(c, pic.At(px, py), before) : before);
        }
    }
    return out;
}

bool NearPixel(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 2) {
            return false;
        }
    }
    return true;
}

// clang-format off
const DrawCase kCases[] = {
    // name                     call             alpha  tr   x    y  x2  y2  part         cx cy scale angle  turn
    {"plain copy",              Call::Rotated,   false, 1,  10,  10, 0,  0,  0, 0, 7, 5,  3, 2, 1.0, 0.0,   0},
    {"at a corner",             Call::Rotated,   true,  1,  12,  11, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   0},
    {"odd size centred (ties)", Call::Centred,   true,  1,  12,  11, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   0},
    {"centred, mirrored",       Call::Centred,   false, 1,  12,  11, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   1},
    {"centred, scale 3",        Call::Centred,   true,  1,  12,  11, 0,  0,  0, 0, 7, 5,  0, 0, 3.0, 0.0,   0},
    {"centred, quarter turn",   Call::Centred,   true,  1,  12,  11, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, M_PI / 2, 0},
    {"negative position",       Call::Rotated,   true,  1,  -3,  -2, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   0},
    {"past the right and bottom", Call::Rotated, false, 1,  33,  26, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   0},
    {"mirrored",                Call::Rotated,   true,  1,  10,  10, 0,  0,  0, 0, 7, 5,  2, 1, 1.0, 0.0,   1},
    {"scale 2",                 Call::Rotated,   false, 1,  15,  12, 0,  0,  0, 0, 7, 5,  3, 2, 2.0, 0.0,   0},
    {"scale 2 mirrored, alpha", Call::Rotated,   true,  1,  15,  12, 0,  0,  0, 0, 7, 5,  3, 2, 2.0, 0.0,   1},
    {"scale 1.5 past the edges", Call::Rotated,  true,  1,  2,   27, 0,  0,  0, 0, 7, 5,  3, 2, 1.5, 0.0,   0},
    {"scale 0.7",               Call::Rotated,   true,  1,  18,  14, 0,  0,  0, 0, 7, 5,  3, 2, 0.7, 0.0,   0},
    {"quarter turn",            Call::Rotated,   false, 1,  18,  14, 0,  0,  0, 0, 7, 5,  3, 2, 1.0, M_PI / 2, 0},
    {"quarter turn about a corner", Call::Rotated, true, 1, 18,  14, 0,  0,  0, 0, 7, 5,  0, 0, 2.0, M_PI / 2, 1},
    {"arbitrary angle",         Call::Rotated,   true,  1,  18,  14, 0,  0,  0, 0, 7, 5,  3, 2, 2.0, 0.7,   0},
    {"arbitrary angle, opaque", Call::Rotated,   false, 1,  18,  14, 0,  0,  0, 0, 7, 5,  3, 2, 1.3, -2.1,  1},
    {"turned past the corner",  Call::Rotated,   true,  1,  1,   1,  0,  0,  0, 0, 7, 5,  3, 2, 3.0, 0.4,   0},
    {"alpha picture drawn opaque", Call::Rotated, true, 0,  10,  10, 0,  0,  0, 0, 7, 5,  0, 0, 1.0, 0.0,   0},
    {"part of the picture",     Call::Rotated,   true,  1,  10,  10, 0,  0,  2, 1, 3, 3,  1, 1, 2.0, 0.0,   0},
    {"part reaching outside",   Call::Rotated,   true,  1,  10,  10, 0,  0,  5, -2, 4, 4, 0, 0, 2.0, 0.3,   0},
    {"stretched",               Call::Stretched, true,  1,  3,   4,  30, 17, 0, 0, 7, 5,  0, 0, 0.0, 0.0,   0},
    {"stretched mirrored",      Call::Stretched, false, 1,  30,  4,  3,  25, 0, 0, 7, 5,  0, 0, 0.0, 0.0,   0},
    {"stretched flipped part",  Call::Stretched, true,  1,  5,   25, 20, 2,  1, 1, 5, 3,  0, 0, 0.0, 0.0,   0},
};
// clang-format on

DrawCase With(DrawCase c, const char* variant, int mode, int param, std::array<int, 3> bright,
              std::array<int, 4> clip) {
    c.name += std::string(", ") + variant;
    c.mode = mode;
    c.param = param;
    c.bright = bright;
    c.clip = clip;
    return c;
}

// The geometry cases as they are, and a few of them under every blend mode, brightness and clip.
std::vector<DrawCase> AllCases() {
    std::vector<DrawCase> all(std::begin(kCases), std::end(kCases));
    const std::array<int, 3> white{255, 255, 255}, tint{255, 128, 0};
    const std::array<int, 4> full{0, 0, 37, 29};
    for (int i : {1, 2, 9, 15, 16, 21}) {
        const DrawCase& c = kCases[i];
        all.push_back(With(c, "alpha blend 100", kBlendAlpha, 100, white, full));
        all.push_back(With(c, "add 200", kBlendAdd, 200, white, full));
        all.push_back(With(c, "subtract 255", kBlendSub, 255, white, full));
        all.push_back(With(c, "subtract 90", kBlendSub, 90, white, full));
        all.push_back(With(c, "brightness", kBlendNone, 255, tint, full));
        all.push_back(With(c, "brightness, alpha 150", kBlendAlpha, 150, {40, 200, 255}, full));
        all.push_back(With(c, "brightness, add", kBlendAdd, 255, tint, full));
        all.push_back(With(c, "brightness, subtract", kBlendSub, 200, tint, full));
        all.push_back(With(c, "black brightness", kBlendNone, 255, {0, 0, 0}, full));
        // The clip cuts every edge of the picture.
        all.push_back(With(c, "clip", kBlendNone, 255, white, {13, 12, 19, 15}));
        all.push_back(With(c, "clip, alpha", kBlendAlpha, 77, white, {11, 13, 24, 16}));
        all.push_back(With(c, "clip, subtract", kBlendSub, 255, white, {0, 13, 17, 29}));
    }
    return all;
}

class DrawReferenceTest : public HeadlessKit {
protected:
    void SetUp() override {
        HeadlessKit::SetUp();
        for (bool alpha : {false, true}) {
            pictures_[alpha] = Picture(alpha);
            handles_[alpha] = LoadImageFile(fixtures::Place(alpha ? "ref-alpha" : "ref-opaque",
                                                            fixtures::WritePng(pictures_[alpha]))
                                                .c_str());
            ASSERT_GE(handles_[alpha], 0);
        }
        target_ = CreateOffscreenTarget(37, 29);
        ASSERT_GE(target_, 0);
    }

    // Draws the case on a fresh background; the number of pixels the reference does not allow.
    int Mismatches(const DrawCase& c) {
        SetDrawScreen(target_);
        SetDrawBlendMode(kBlendNone, 255);
        SetDrawBright(255, 255, 255);
        for (int y = 0; y < 29; ++y) {
            for (int x = 0; x < 37; ++x) {
                FillRectangle(x, y, x + 1, y + 1, Background(x, y));
            }
        }
        SetClipRect(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        SetDrawBlendMode(c.mode, c.param);
        SetDrawBright(c.bright[0], c.bright[1], c.bright[2]);
        int handle = handles_[c.alphaPicture];
        int result =
            c.call == Call::Rotated
                ? DrawImagePartRotated(c.x, c.y, c.srcX, c.srcY, c.w, c.h, c.cx, c.cy, c.scale,
                                       c.angle, handle, c.transparent, c.turn)
            : c.call == Call::Centred
                ? DrawImageRotated(c.x, c.y, c.scale, c.angle, handle, c.transparent, c.turn)
                : DrawImagePartStretched(c.x, c.y, c.x2, c.y2, c.srcX, c.srcY, c.w, c.h, handle,
                                         c.transparent);
        EXPECT_EQ(result, 0);
        SetDrawBlendMode(kBlendNone, 255);
        SetDrawBright(255, 255, 255);
        auto px = kit::headless::ReadScreen(target_);
        int bad = 0, drawn = 0;
        for (int y = 0; y < 29; ++y) {
            for (int x = 0; x < 37; ++x) {
                uint32_t actual = px[static_cast<size_t>(y) * 37 + x];
                auto expected = Expected(c, pictures_[c.alphaPicture], x, y);
                drawn += actual != Background(x, y);
                bool ok = false;
                for (uint32_t e : expected) {
                    ok = ok || NearPixel(actual, e);
                }
                if (!ok && ++bad <= 3) {
                    ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " is " << std::hex
                                  << actual << ", expected " << *expected.begin();
                }
            }
        }
        EXPECT_GT(drawn, 0) << c.name << ": the case must draw something";
        return bad;
    }

    Rgba pictures_[2];
    int handles_[2] = {-1, -1};
    int target_ = -1;
};

TEST_F(DrawReferenceTest, EveryCaseMatchesThePerPixelFormula) {
    for (const DrawCase& c : AllCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mismatches(c), 0);
    }
}

} // namespace
