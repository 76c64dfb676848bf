/*
 * Tests a general meter that moves its shown value toward the value it reads and draws a
 * background, a gauge cut to the shown share of the maximum, and a cover. It also tests status
 * meters, which pick their cover picture from the value. The test meters override the value and
 * picture getters so that each test sets the numbers directly. The fixture registers three solid
 * pictures in distinct colours and reads the screen back after a draw to tell which picture lies
 * on a pixel.
 */
#include "ScenarioFixture.h"

#include "ui/GeneralMeter.h"
#include "ui/StatusMeter.h"

#include <vector>

namespace {

// A meter whose values the test sets, on the pictures "背景", "ゲージ" and "カバー" of "info".
class TestMeter : public GeneralMeter {
public:
    // At scale 2 every picture and the gauge offset are drawn doubled, and the pixel positions in
    // the drawing test depend on this.
    TestMeter() { SetScale(2.0); }
    void GetFramePictureName(std::u16string& name) override { name = u"カバー"; }
    void GetBackgroundPictureName(std::u16string& name) override { name = u"背景"; }
    void GetGaugePictureName(std::u16string& name) override { name = u"ゲージ"; }
    // When drawn, this offset is doubled to (18, 2) from the meter's position.
    void GetGaugeOffset(int32_t& x, int32_t& y) override {
        x = 9;
        y = 1;
    }
    void GetValues(uint32_t& max, uint32_t& value) override {
        max = full;
        value = current;
    }
    void GetSpriteCharacter(SpriteCharacter*& character) override {
        character = SpriteCharacterRegistry::Get(u"info");
    }
    uint32_t full = 100;
    uint32_t current = 100;
};

// A status meter of a heroine whose values the test sets.
class FixedStatusMeter : public StatusMeter {
public:
    explicit FixedStatusMeter(int32_t kind) : StatusMeter(kind, nullptr) {}
    void GetValues(uint32_t& max, uint32_t& value) override {
        max = full;
        value = current;
    }
    uint32_t full = 100;
    uint32_t current = 0;
};

constexpr uint32_t kBackground = 0x202030;
constexpr uint32_t kGauge = 0xE04040;
constexpr uint32_t kCover = 0xFFFFFF;

class MeterTest : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        writers::CharacterSource info;
        // There is one definition, picture and animation each for the background, gauge and cover,
        // and each animation names its picture by index.
        info.definitions.resize(3);
        // The cover is one pixel at the top left, so that it hides nothing else.
        info.pictures = {Solid(40, 6, kBackground), Solid(30, 4, kGauge), Solid(1, 1, kCover)};
        info.animations = {{u"背景", {0}, {}}, {u"ゲージ", {1}, {}}, {u"カバー", {2}, {}}};
        Register(u"info", info);
    }
    // The back screen's pixel after drawing the meter alone.
    static uint32_t PixelAfterDraw(GeneralMeter& meter, int x, int y) {
        SetDrawScreen(kScreenBack);
        ClearDrawScreen();
        meter.Draw(0, 0, 0, 0, 1.0, 0.0, -1, 1, 0);
        int width = 0;
        const std::vector<uint32_t> pixels = kit::headless::ReadScreen(kScreenBack, &width);
        // The pixels are in rows; the mask drops the top byte so that only the colour is compared.
        return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
};

TEST_F(MeterTest, TheGaugeClosesAQuarterOfTheGapEachFrame) {
    TestMeter meter;
    meter.Update();
    meter.current = 0;
    std::vector<uint32_t> shown;
    // The cap of 30 updates makes a meter that never reaches 0 fail on the list instead of
    // hanging.
    while (meter.GetShown() != 0 && shown.size() < 30) {
        meter.Update();
        shown.push_back(meter.GetShown());
    }
    // Each step removes a quarter of the gap, rounded down but at least 1: 100-25=75, 75-18=57,
    // then at 3 the quarter is 0, so it moves 1 to 2.
    EXPECT_EQ(shown,
              (std::vector<uint32_t>{75, 57, 43, 33, 25, 19, 15, 12, 9, 7, 6, 5, 4, 3, 2, 1, 0}));
    meter.current = 10;
    meter.Update();
    // From 0 toward 10, the step is 10/4 = 2.
    EXPECT_EQ(meter.GetShown(), 2u) << "upwards too, at least 1";
}

TEST_F(MeterTest, TheGaugeIsCutFromTheRightAndLeftOutWithoutAMaximum) {
    TestMeter meter;
    meter.SetX(100);
    meter.SetY(100);
    meter.current = 50;
    meter.Update();
    for (int i = 0; i < 20; ++i) {
        meter.Update();
    }
    ASSERT_EQ(meter.GetShown(), 50u);
    // Half of the 30 gauge pixels at twice the size from (100 + 18, 100 + 2).
    EXPECT_EQ(PixelAfterDraw(meter, 147, 103), kGauge);
    // Half of the 60 drawn gauge pixels, starting at 118, ends at 147, so 149 shows the
    // background.
    EXPECT_EQ(PixelAfterDraw(meter, 149, 103), kBackground);
    EXPECT_EQ(PixelAfterDraw(meter, 100, 100), kCover);
    // The background, 40x6 doubled, spans (100,100) to (179,111).
    EXPECT_EQ(PixelAfterDraw(meter, 179, 111), kBackground);
    // With max 0 there is no share to take, so only the background and cover are drawn.
    meter.full = 0;
    meter.Update();
    EXPECT_EQ(PixelAfterDraw(meter, 120, 103), kBackground) << "no gauge when max is 0";
    EXPECT_EQ(PixelAfterDraw(meter, 100, 100), kCover);
}

TEST_F(MeterTest, StatusCoversFollowTheValueOfTheFrame) {
    const struct {
        int32_t kind;
        uint32_t value;
        const char16_t* cover;
    } cases[] = {
        {StatusMeter::Water, 24, u"水メーター4"},     {StatusMeter::Water, 25, u"水メーター3"},
        {StatusMeter::HitPoints, 24, u"hpメーター4"}, {StatusMeter::Food, 100, u"食料メーター3"},
        {StatusMeter::Bladder, 49, u"尿意メーター3"}, {StatusMeter::Bladder, 50, u"尿意メーター5"},
        {StatusMeter::Bowel, 74, u"便意メーター5"},   {StatusMeter::Bowel, 75, u"便意メーター4"},
        {StatusMeter::Level, 0, u"lvメーター3"},
    };
    // Neighbouring values pin each threshold: water's cover changes between 24 and 25, bladder's
    // between 49 and 50, and bowel's between 74 and 75.
    for (const auto& c : cases) {
        FixedStatusMeter meter(c.kind);
        meter.current = c.value;
        std::u16string cover;
        meter.GetFramePictureName(cover);
        EXPECT_EQ(cover, c.cover) << c.kind << " " << c.value;
    }
    StatusMeter alone(StatusMeter::HitPoints, nullptr);
    uint32_t max = 0, value = 9;
    // Without a heroine, the meter writes max 1 and value 0 over whatever was passed in.
    alone.GetValues(max, value);
    EXPECT_EQ(max, 1u);
    EXPECT_EQ(value, 0u);
    int32_t x = 0, y = 0;
    StatusMeter(StatusMeter::Level, nullptr).GetGaugeOffset(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(44, 1));
}

TEST_F(MeterTest, GameValuesAreCutToUnsignedUnits) {
    // Fractions are dropped, negatives become 0, and values past the 32-bit range stop at its
    // maximum.
    EXPECT_EQ(MeterUnits(24.9), 24u);
    EXPECT_EQ(MeterUnits(-3.0), 0u);
    EXPECT_EQ(MeterUnits(1e12), 0xFFFFFFFFu);
}

} // namespace
