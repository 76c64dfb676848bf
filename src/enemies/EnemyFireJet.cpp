/*
 * Runs a fire jet that burns by contact. After a random opening wait, MoveStep loops its
 * animation, dims it on odd frames and registers its attack area each frame. OnDammaged always
 * reports the hit taken, but only a water-balloon splash sets putOut_. From then the jet stops
 * registering its area and shrinks by kShrinkPerFrame until, at scale 0, it removes itself from
 * the current map. DeadStep blinks and asks for removal at once.
 */
#include "enemies/EnemyFireJet.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/WeaponServices.h"
#include "kit/kit.h"

namespace {

const AnimationUses kAnimations(u"fire_jet", {u"炎噴射"}, AnimationUses::kTouching);

constexpr uint8_t kDimAlpha = 160;
// With 6 frames the jet shows on counts 0, 2 and 4 and is hidden on 1, 3 and 5.
constexpr int32_t kBlinkFrames = 6;

void RegisterFireJet() {
    InstanceGenerator::Register<EnemyFireJet>(u"EnemyFireJet");
}
const InstanceGenerator::Registrar registrar(&RegisterFireJet);

} // namespace

EnemyFireJet::EnemyFireJet() {
    SetCharacter(FindSpriteCharacter(u"fire_jet"));
}

bool EnemyFireJet::OnDammaged(Sprite* attacker, int32_t) {
    if (attacker && IsWaterBalloonSplash(*attacker)) {
        putOut_ = true;
    }
    return true;
}

void EnemyFireJet::OpeningStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
        openingDelay_ = GetRandomUpTo(8);
    }
    ++frameCounter_;
    // The first call counts 1, so a delay of 0 finishes at once.
    done = frameCounter_ > openingDelay_;
}

void EnemyFireJet::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
        animationCounter_ = 0;
    }
    if (Animate(u"炎噴射", animationCounter_, 1, true)) {
        animationCounter_ = 0;
    }
    // Alternating alpha each frame makes the flicker.
    SetAlpha(frameCounter_ % 2 == 1 ? kDimAlpha : 255);
    ++frameCounter_;
    if (!putOut_) {
        RegisterHitArea(kHitAttackRects);
        return;
    }
    // A scale of 1.0 reaches 0 in about 20 frames; the clamp keeps an overshoot from giving a
    // negative scale.
    SetScale(GetScale() - kShrinkPerFrame);
    if (GetScale() <= 0.0) {
        SetScale(0.0);
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(this);
        }
    }
}

void EnemyFireJet::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        frameCounter_ = 0;
    }
    SetVisible(frameCounter_ % 2 == 0);
    ++frameCounter_;
    if (frameCounter_ >= kBlinkFrames) {
        done = true;
        removeAtOnce = true;
    }
}
