/*
 * Supplies what a GeneralMeter needs to draw one heroine status gauge: picture names, the gauge
 * offset and the current values. Every picture name is the kind's prefix, then "メーター", then a
 * stage digit. Values come from the heroine and pass through MeterUnits. Each frame, Update lets
 * the base update and then rebuilds the cover name from the current values. Draw adds the level
 * number on the level meter.
 */
#include "ui/StatusMeter.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/HeroineServices.h"

#include <limits>

namespace {

const AnimationUses kAnimations(
    u"info",
    {u"lvメーター1",   u"lvメーター2",   u"lvメーター3",   u"hpメーター1",   u"hpメーター2",
     u"hpメーター3",   u"hpメーター4",   u"水メーター1",   u"水メーター2",   u"水メーター3",
     u"水メーター4",   u"食料メーター1", u"食料メーター2", u"食料メーター3", u"食料メーター4",
     u"尿意メーター1", u"尿意メーター2", u"尿意メーター3", u"尿意メーター4", u"尿意メーター5",
     u"便意メーター1", u"便意メーター2", u"便意メーター3", u"便意メーター4", u"便意メーター5"});

// Picture names are the kind's prefix with 1 background, 2 gauge, 3 cover, 4 critical, 5 half.
struct KindPictures {
    const char16_t* prefix;
    int32_t offsetX, offsetY;
};
// Indexed by Kind in enum order: lv, hp, 水, 食料, 尿意, 便意; the offsets are where GetGaugeOffset
// places the gauge.
constexpr KindPictures kKinds[] = {
    {u"lv", 44, 1},   {u"hp", 11, 0},   {u"水", 12, 0},
    {u"食料", 12, 0}, {u"尿意", 10, 0}, {u"便意", 10, 0},
};

const KindPictures& PicturesOf(int32_t kind) {
    // A kind outside Level..Bowel falls back to row 0 instead of reading past the table, so kind 7
    // draws with the "lv" pictures.
    return kKinds[kind >= 0 && kind <= StatusMeter::Bowel ? kind : 0];
}

// For example, kind Water with stage '4' gives "水メーター4", one of the names kAnimations lists.
std::u16string Picture(int32_t kind, char16_t stage) {
    return std::u16string(PicturesOf(kind).prefix) + u"メーター" + stage;
}

} // namespace

uint32_t MeterUnits(double value) {
    // The negated test also sends NaN to 0, because NaN > 0.0 is false.
    if (!(value > 0.0)) {
        return 0;
    }
    // Clamping at the uint32 maximum keeps the cast below within range.
    if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    // The cast truncates, so 2.9 reads as 2.
    return static_cast<uint32_t>(value);
}

StatusMeter::StatusMeter(int32_t kind, Heroine* heroine) : heroine_(heroine), kind_(kind) {
    SetScale(2.0);
    SetCharacter(FindSpriteCharacter(u"info"));
}

void StatusMeter::Update() {
    GeneralMeter::Update();
    GetFramePictureName(CoverName());
}

void StatusMeter::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                       double angle, int32_t handle, int32_t transparent, int32_t turn) {
    GeneralMeter::Draw(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
    // Only the level meter with a heroine draws the number, 30 pixels right and 6 down from the
    // meter's position.
    if (kind_ == Level && heroine_) {
        CommonUse::DrawNumber(HeroineLevel(*heroine_), GetX() + 30, GetY() + 6);
    }
}

void StatusMeter::GetFramePictureName(std::u16string& name) {
    uint32_t max = 0, value = 0;
    GetValues(max, value);
    char16_t stage = u'3';
    if (kind_ == HitPoints || kind_ == Water || kind_ == Food) {
        // Hit points, water and food turn critical below a quarter, using integer division: with
        // max 100, value 24 gives '4' and 25 gives '3'.
        stage = value < max / 4 ? u'4' : u'3';
    } else if (kind_ == Bladder || kind_ == Bowel) {
        // The needs worsen as they fill: three quarters or more is critical and half or more is
        // the half cover. With max 100, 75 gives '4', 50 gives '5' and 49 gives '3'; the level
        // meter keeps '3'.
        stage = value >= max * 3 / 4 ? u'4' : value >= max / 2 ? u'5' : u'3';
    }
    name = Picture(kind_, stage);
}

void StatusMeter::GetBackgroundPictureName(std::u16string& name) {
    name = Picture(kind_, u'1');
}

void StatusMeter::GetGaugePictureName(std::u16string& name) {
    name = Picture(kind_, u'2');
}

void StatusMeter::GetGaugeOffset(int32_t& x, int32_t& y) {
    x = PicturesOf(kind_).offsetX;
    y = PicturesOf(kind_).offsetY;
}

void StatusMeter::GetValues(uint32_t& max, uint32_t& value) {
    if (!heroine_) {
        max = 1;
        value = 0;
        return;
    }
    double fullValue = 0.0, current = 0.0;
    GetHeroineMeterValues(*heroine_, kind_, fullValue, current);
    max = MeterUnits(fullValue);
    value = MeterUnits(current);
}

void StatusMeter::GetSpriteCharacter(SpriteCharacter*& character) {
    character = FindSpriteCharacter(u"info");
}
