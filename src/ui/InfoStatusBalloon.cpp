/*
 * Watches a heroine's status meters and shows a balloon over her head for those in a critical
 * state. Each update rebuilds the critical list from the meters' current values. It then picks
 * which one to show from a counter that runs through a cycle of kFramesPerMeter frames for every
 * watched meter.
 */
#include "ui/InfoStatusBalloon.h"

#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteCharacter.h"
#include "framework/HeroineServices.h"
#include "framework/Mover.h"
#include "ui/StatusMeter.h"

#include <utility>

namespace {

// The picture of each meter kind, by kind (the level has none).
constexpr const char16_t* kPictures[] = {
    u"", u"吹き出し_hp", u"吹き出し_渇き", u"吹き出し_空腹", u"吹き出し_尿意", u"吹き出し_便意",
};

const AnimationUses kAnimations(u"info", {kPictures[1], kPictures[2], kPictures[3], kPictures[4],
                                          kPictures[5]});

constexpr double kAboveHead = 80.0;
constexpr double kInFront = 0.0001;

} // namespace

InfoStatusBalloon::InfoStatusBalloon(Heroine* heroine, std::vector<StatusMeter*> meters)
    : heroine_(heroine), meters_(std::move(meters)) {
    SetCharacter(FindSpriteCharacter(u"info"));
}

bool InfoStatusBalloon::IsCritical(int32_t kind, uint32_t max, uint32_t value) {
    switch (kind) {
    case StatusMeter::HitPoints:
    case StatusMeter::Water:
    case StatusMeter::Food:
        // Integer division rounds down: with max 100 the limit is 25, so a value of 24 is critical
        // and 25 is not.
        return value < max / 4;
    case StatusMeter::Bladder:
    case StatusMeter::Bowel:
        // The product is taken in 64 bits so that max * 3 cannot overflow. With max 100, a value
        // of 75 or more is critical.
        return value >= static_cast<uint64_t>(max) * 3 / 4;
    default:
        return false;
    }
}

void InfoStatusBalloon::Update() {
    if (!heroine_) {
        SetVisible(false);
        return;
    }
    const int32_t mode = HeroineActionMode(*heroine_);
    // Downed, game over, or in a scripted event.
    if (mode >= HeroineMode::kHp0Down1 && mode <= HeroineMode::kCommandModeExecuting) {
        // Returning here also leaves the counter where it is, so the cycle pauses while she is
        // down or in an event.
        SetImage(u"", 0);
        return;
    }
    critical_.clear();
    for (StatusMeter* meter : meters_) {
        uint32_t max = 0, value = 0;
        meter->GetValues(max, value);
        if (IsCritical(meter->GetKind(), max, value)) {
            critical_.push_back(meter);
        }
    }
    const auto n = static_cast<int32_t>(critical_.size());
    const auto cycle = static_cast<int32_t>(meters_.size()) * kFramesPerMeter;
    SetVisible(n > 0);
    shownKind_ = kNoneShown;
    if (n > 0) {
        // The counter runs from 0 to cycle - 1, so the index stays below n. With 5 meters the
        // cycle is 150 frames; when 2 are critical, frames 0 to 74 show the first and frames 75 to
        // 149 the second.
        const int32_t kind = critical_[static_cast<size_t>(counter_ * n / cycle)]->GetKind();
        SetImage(kPictures[kind], 0);
        shownKind_ = kind;
        const Mover& body = HeroineMover(*heroine_);
        SetX(body.GetX());
        SetY(body.GetY() - kAboveHead);
        // The balloon sits 80 pixels above her position, at a z a hair below hers, and faces her
        // direction.
        SetZ(body.GetZ() - kInFront);
        SetDirection(body.GetDirection());
        SetUpdateLayer(2);
    }
    // With no meters the cycle is 0, so the counter resets to 0 on every update.
    if (++counter_ >= cycle) {
        counter_ = 0;
    }
}
