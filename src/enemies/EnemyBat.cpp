/*
 * Registers the bat and runs it by a string action. The opening ends in "Wait". Its own steps
 * chain "LeaveCeiling" to "StartFly", and "Fly" to "Turn" and back. The battle commands asked at
 * the end of each MoveStep may replace any action.
 */
#include "enemies/EnemyBat.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/SpriteCharacter.h"
#include "framework/HitChecker.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterBat() {
    InstanceGenerator::Register<EnemyBat>(u"EnemyBat", &EnemyBat::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterBat);

const AnimationUses kShown(u"bat", {u"待機", u"飛ぶ1"});
const AnimationUses kFlying(u"bat", {u"飛ぶ2", u"ターン"}, AnimationUses::kTouching);
// "StartFly" does nothing: only a row of the table leaves it.
const BattleActions kActions(u"EnemyBat", {u"Wait", u"LeaveCeiling", u"StartFly", u"Fly", u"Turn"},
                             {u"StartFly"});

// The phase runs a full circle in 72 frames. The sines of 72 evenly spaced phases sum to zero, so
// every 72 frames of flight y is back where it began.
constexpr double kWaveStep = std::numbers::pi / 36.0;
constexpr double kTurnBrake = 0.5;
constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

} // namespace

EnemyBat::EnemyBat() {
    SetCharacter(FindSpriteCharacter(u"bat"));
}

RefObj<InstanceGenerator> EnemyBat::Create(RefObj<SendValue>) {
    auto* bat = new EnemyBat;
    bat->SetY(-kHangAbove);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(bat));
}

void EnemyBat::OpeningStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
    }
    done = Animate(u"待機", frameCounter_, 2, true);
    if (done) {
        action_ = u"Wait";
    }
}

void EnemyBat::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
    }
    if (action_ == u"LeaveCeiling") {
        if (frameCounter_ == 0) {
            FaceHeroine();
        }
        if (Animate(u"飛ぶ1", frameCounter_, 1, true)) {
            action_ = u"StartFly";
            vx_ = 0.0;
            wavePhase_ = 0.0;
        }
    } else if (action_ == u"Fly") {
        AnimateLoop(u"飛ぶ2", frameCounter_, 1);
        // The frame that finds her behind is spent switching to Turn, with no movement and no
        // contact.
        if (IsHeroineBehind()) {
            action_ = u"Turn";
            frameCounter_ = 0;
        } else {
            FlightStep();
            RegisterHitArea(kHitAttackRects);
        }
    } else if (action_ == u"Turn") {
        if (Animate(u"ターン", frameCounter_, 2, true)) {
            SetDirection(GetDirection() == 1 ? 0 : 1);
            action_ = u"Fly";
            frameCounter_ = 0;
        } else {
            FlightStep();
            // The brake follows FlightStep's acceleration. Facing direction 0 from vx 4, vx goes
            // 2, then (2+1)/2 = 1.5, then 1.25, closing on 1 while the turn lasts.
            vx_ *= kTurnBrake;
        }
    }
    // "Wait", "StartFly" and any other action: the bat does nothing until its commands say.
    ChooseBattleAction(action_, frameCounter_, false);
}

void EnemyBat::FlightStep() {
    SetX(GetX() + vx_);
    SetY(GetY() + kWaveHeight * std::sin(wavePhase_));
    wavePhase_ += kWaveStep;
    // Speeds up by 1 a frame toward the facing only while |vx| is at most 3. From rest, vx runs 1,
    // 2, 3, 4 and stops at kTopSpeed.
    if (std::fabs(vx_) <= kTopSpeed - 1.0) {
        vx_ += GetDirection() == 1 ? -1.0 : 1.0;
    }
}

void EnemyBat::DammageStep(bool first, bool& done) {
    if (first) {
        dammageCounter_ = 0;
    }
    ++dammageCounter_;
    // The counter is 1 on the first call, so the reaction is done on its fourth frame.
    done = dammageCounter_ >= kDammageFrames;
}

void EnemyBat::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    done = removeAtOnce = BlinkingDeathStep(first, frameCounter_, kDeathFrames);
}
