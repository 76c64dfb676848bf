/*
 * A meter sprite whose subclass names its pictures and supplies its values through pure virtual
 * hooks. The first Update caches the picture names, gauge offset and character. Each later Update
 * reads the real values, glides the shown value toward them and loops the gauge and cover
 * animations. DrawAt then layers background, cut gauge and cover.
 */
#include "ui/GeneralMeter.h"

#include "data/SpriteCharacter.h"
#include "kit/kit.h"
#include "ui/GeneralWindow.h"

#include <algorithm>

namespace {

// The depth is just above the windows' -0.1, so a meter sits a hair deeper than a window.
constexpr double kMeterDepth = -0.0999;

// Whole pictures at the meter's scale.
void DrawWhole(const DXLImgIDTable* picture, int32_t x, int32_t y, double scale) {
    if (!picture) {
        return;
    }
    DrawExtendGraph(x, y, x + static_cast<int32_t>(picture->width * scale),
                    y + static_cast<int32_t>(picture->height * scale), picture->handle, 1);
}

} // namespace

GeneralMeter::GeneralMeter() {
    SetZ(kMeterDepth);
}

// Separate branches keep the unsigned subtraction from wrapping. From shown 100 toward 40 the gap
// is 60, so the result is 85. From 41 toward 40 a quarter of the gap is 0, and the step of 1 lands
// on 40.
uint32_t GeneralMeter::Glide(uint32_t shown, uint32_t value) {
    if (shown < value) {
        return shown + std::max<uint32_t>(1, (value - shown) / 4);
    }
    if (shown > value) {
        return shown - std::max<uint32_t>(1, (shown - value) / 4);
    }
    return shown;
}

void GeneralMeter::Update() {
    // An empty cover name marks a meter whose hooks have not been read yet. Only the first Update
    // fills the names, so a hook that returns an empty cover name is called again on every update.
    if (coverName_.empty()) {
        GetFramePictureName(coverName_);
        GetBackgroundPictureName(backgroundName_);
        GetGaugePictureName(gaugeName_);
        GetGaugeOffset(gaugeOffsetX_, gaugeOffsetY_);
        SpriteCharacter* character = nullptr;
        GetSpriteCharacter(character);
        SetCharacter(character);
    }
    GetValues(max_, value_);
    shown_ = Glide(shown_, value_);
    // Each counter returns to 0 once its animation reports an end, so both animations loop
    // independently.
    if (IsAnimationEnd(gaugeName_, static_cast<uint32_t>(++gaugeFrame_))) {
        gaugeFrame_ = 0;
    }
    if (IsAnimationEnd(coverName_, static_cast<uint32_t>(++coverFrame_))) {
        coverFrame_ = 0;
    }
}

void GeneralMeter::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t, int32_t,
                        int32_t) {
    // The camera arguments are ignored; the meter is drawn at its own screen position.
    DrawAt(static_cast<int32_t>(GetX()), static_cast<int32_t>(GetY()));
}

void GeneralMeter::DrawAt(int32_t x, int32_t y) {
    const SpriteCharacter* character = GetCharacter();
    if (!character || coverName_.empty()) {
        return;
    }
    const double scale = GetScale();
    DrawWhole(AnimationPicture(character, backgroundName_, 0), x, y, scale);
    const DXLImgIDTable* gauge =
        AnimationPicture(character, gaugeName_, static_cast<size_t>(gaugeFrame_));
    if (max_ != 0 && gauge) {
        // Cut from the right: the source keeps shown / max of the picture's width.
        const auto width = static_cast<int32_t>(static_cast<uint64_t>(shown_) *
                                                static_cast<uint32_t>(gauge->width) / max_);
        DrawImagePartRotated(static_cast<int32_t>(x + gaugeOffsetX_ * scale),
                             static_cast<int32_t>(y + gaugeOffsetY_ * scale), 0, 0, width,
                             gauge->height, 0, 0, scale, 0.0, gauge->handle, 1, 0);
    }
    DrawWhole(AnimationPicture(character, coverName_, static_cast<size_t>(coverFrame_)), x, y,
              scale);
}
