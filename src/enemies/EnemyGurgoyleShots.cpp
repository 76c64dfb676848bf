/*
 * Implements the gargoyle's map sprites, each placed through GurgoyleShots::Place and removed by
 * its own Update. CrawAttackEffect copies its owner's position every frame. RockBreath animates,
 * asks for a heroine hit while its image is flagged 1 or 2, and its OnHit places a RockEffect on
 * the first sprite touched. RockEffect follows that sprite, then pins it, and when its animation
 * ends it bursts into RockBreak chips that fall under gravity.
 */
#include "enemies/EnemyGurgoyleShots.h"

#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyShot.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <algorithm>

namespace {

// Just in front of the sprite the shell holds.
constexpr double kInFront = 0.0001;

// Plays a sound from SETable, looked up by name.
void PlayEffect(const char16_t* name) {
    PlaySoundOnce(SETable.Get(name));
}

} // namespace

EnemyGurgoyle::CrawAttackEffect::CrawAttackEffect() {
    SetCharacter(FindSpriteCharacter(u"gloria"));
    PlayEffect(u"throw2");
}

// It takes the owner's position and direction before animating, so it stays on her throughout the
// dash. Without an owner it stays where it is.
void EnemyGurgoyle::CrawAttackEffect::Update() {
    if (const Sprite* owner = GetOwner()) {
        SetX(owner->GetX());
        SetY(owner->GetY());
        SetDirection(owner->GetDirection());
    }
    if (Animate(u"爪攻撃エフェクト", counter_, 2, true)) {
        Effects::RemoveFromMap(*this);
    }
}

EnemyGurgoyle::RockBreath::RockBreath() {
    SetCharacter(FindSpriteCharacter(u"gloria"));
}

// Flags 2 and 3 make it rise 2 pixels and grow by 0.15 per frame. Flag 3 also fades it by 15 per
// frame. From alpha 255 it reaches 15 after 16 flag-3 frames and is removed on the 17th. The check
// keeps the uint8_t from wrapping below 0.
void EnemyGurgoyle::RockBreath::Update() {
    if (counter_ == 0) {
        PlayEffect(u"wind_slash");
    }
    AnimateHold(u"吐息", counter_, 2);
    const int32_t flag = ShownFrameFlag(u"吐息", counter_, 2);
    if ((flag == 1 || flag == 2) && hitsLeft_ > 0) {
        EnemyShot::RequestHeroineHitBy(*this);
    }
    if (flag == 2 || flag == 3) {
        SetY(GetY() - kRise);
        SetScale(GetScale() + kGrowth);
    }
    if (flag == 3) {
        if (GetAlpha() <= kFade) {
            SetAlpha(0);
            Effects::RemoveFromMap(*this);
            return;
        }
        SetAlpha(static_cast<uint8_t>(GetAlpha() - kFade));
    }
}

// hitsLeft_ starts at 1, so later hits of the same breath place no second shell.
void EnemyGurgoyle::RockBreath::OnHit(const std::vector<Sprite*>& sprites,
                                      const std::vector<HitInfo>&, RefObj<SendValue>) {
    if (sprites.empty() || hitsLeft_ <= 0) {
        return;
    }
    // It is placed at (0, 0). RockEffect::Update moves it onto the target while its animation
    // shows flag 0.
    GurgoyleShots::Place<RockEffect>(0.0, 0.0, GetZ())->SetTarget(sprites.front());
    --hitsLeft_;
}

void EnemyGurgoyle::RockEffect::SetTarget(Sprite* target) {
    SetCharacter(FindSpriteCharacter(u"gloria"));
    target_ = target;
    targetId_ = target ? target->GetId() : RefObjId();
}

// While flag 0 shows, the shell follows the target just in front of it (z minus kInFront). On flag
// 1 it pins the target instead. The target's id is checked against the current map every frame,
// and a target that has left the map is dropped before it is touched.
void EnemyGurgoyle::RockEffect::Update() {
    const bool end = Animate(u"石化エフェクト", counter_, 6, true);
    if (end) {
        Effects::RemoveFromMap(*this);
        for (int32_t i = 0; i < kChips; ++i) {
            GurgoyleShots::Place<RockBreak>(GetX(), GetY(), GetZ());
            PlayEffect(u"bomb1");
        }
    }
    const MapBase* map = CurrentMap.Get();
    if (target_ && (!map || !map->ContainsSprite(targetId_, true))) {
        target_ = nullptr;
    }
    if (!target_) {
        return;
    }
    switch (ShownFrameFlag(u"石化エフェクト", counter_, 6)) {
    case 0:
        SetX(target_->GetX());
        SetY(target_->GetY());
        SetZ(target_->GetZ() - kInFront);
        break;
    case 1:
        // The shell has closed: she is held where it stands.
        target_->SetX(GetX());
        target_->SetY(GetY());
        break;
    default:
        break;
    }
}

EnemyGurgoyle::RockBreak::RockBreak() {
    SetCharacter(FindSpriteCharacter(u"gloria"));
    // GetRandomUpTo(n) returns 0 to n, so speedX_ runs from 3 down to -3 and speedY_ from -3 to
    // -6, which always starts the chip upward.
    speedX_ = (300 - GetRandomUpTo(600)) / 100.0;
    speedY_ = (GetRandomUpTo(300) + 300) / -100.0;
}

// Each frame adds 0.75 to speedY_, so a chip thrown at -6 turns to falling after eight frames. It
// is removed once out of view.
void EnemyGurgoyle::RockBreak::Update() {
    SetImage(u"石片", 0);
    SetX(GetX() + speedX_);
    SetY(GetY() + speedY_);
    speedY_ += kGravity;
    if (IsOutOfView()) {
        Effects::RemoveFromMap(*this);
    }
}
