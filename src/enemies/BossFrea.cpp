/*
 * Frea's behaviour as a boss, driven by EnemyBase's mode machine. In Move, the step runs the
 * current action_ string (stand, fly, rise, claw, flames or breath). Each action counts frames in
 * counter_ and falls back to "Stand" when its animation ends. Every frame she then hovers, and the
 * battle commands may replace the action. The attacks spawn the shots from BossFreaShots on frames
 * whose shown image carries a flag. A hit turns a calm action into "Dammage", and once defeated
 * she counts frames before starting her defeat script on herself.
 */
#include "enemies/BossFrea.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/BossFreaShots.h"
#include "framework/Globals.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterFrea() {
    InstanceGenerator::Register<BossFrea>(u"BossFrea", &BossFrea::Create);
}
// A namespace-scope object, so the registration runs during static initialization, before any
// generator asks for "BossFrea".
const InstanceGenerator::Registrar registrar(&RegisterFrea);

// The tables below are namespace-scope constants. Each is built once during static initialization
// and names the animations, battle actions and script that this boss uses.
const AnimationUses kShown(u"frea", {u"立ち", u"ランダム移動", u"ダメージ"});
const AnimationUses kAttacks(u"frea",
                             {u"火炎爪攻撃", u"火炎雨攻撃", u"火炎嵐攻撃", u"火炎吐息攻撃"});
const AnimationUses kShots(u"frea", {u"火炎爪", u"火炎弾", u"火炎弾_炸裂", u"火炎弾_地面"},
                           AnimationUses::kTouching);
const BattleActions kActions(u"BossFrea", {u"Stand", u"MoveForward", u"MoveBack", u"MoveUp",
                                           u"FireClaw", u"StrongFireClaw", u"FireRain",
                                           u"FireStorm", u"FireBreath", u"Dammage"});
const ScriptUses kDefeatScript(u"ボス_フレア", u"*フレアを倒した後", ScriptUse::kSelf);

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int32_t kRate = 3;
constexpr double kFlightSpeed = 10.0;
constexpr double kDrag = 0.95;
constexpr double kRiseSpeed = -12.0;
constexpr double kClawScale = 1.25;
constexpr double kStrongClawScale = 1.75;
constexpr double kClawTiltHeight = 64.0;
constexpr double kClawTilt = 0.5235987756;
constexpr double kFlameSpeed = 10.0;
constexpr int32_t kDammageFrames = 4;

// The breath's image flags and how far from straight down they aim.
struct BreathAim {
    int32_t flag;
    double degrees;
};
constexpr BreathAim kBreathAims[] = {{1, 30.0}, {2, 45.0}, {3, 60.0}};

// The actions that a hit turns into "Dammage", so that the battle commands answer it.
const char16_t* const kInterruptible[] = {u"Stand", u"MoveForward", u"MoveBack"};

} // namespace

BossFrea::BossFrea() {
    SetCharacter(FindSpriteCharacter(u"frea"));
    // She flies: her own flight and the movable area keep her in the room.
    SetDirection(1);
}

RefObj<InstanceGenerator> BossFrea::Create(RefObj<SendValue> value) {
    // The new object is handed back as an InstanceGenerator reference, so the caller never sees
    // the raw pointer.
    auto* frea = new BossFrea;
    // Only a SpriteGeneratorInfo carries parameters. Any other value, or none, leaves both modes
    // false. ReadGeneratorFlag sets a flag only when its key is present.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", frea->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", frea->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(frea));
}

// Bobs her up and down by sin(phase) * 0.5 each frame. At phase 0 she does not move. The phase
// grows by kHoverStep and wraps to 0 once it reaches 2π, so the motion repeats.
void BossFrea::Hover() {
    SetY(GetY() + std::sin(hoverPhase_) * 0.5);
    hoverPhase_ += kHoverStep;
    if (hoverPhase_ >= 2.0 * std::numbers::pi) {
        hoverPhase_ = 0.0;
    }
}

// Restarting counter_ at 0 lets the next action aim or face on its first frame.
void BossFrea::BackToStand() {
    action_ = u"Stand";
    counter_ = 0;
}

void BossFrea::OpeningStep(bool first, bool& done) {
    if (first) {
        counter_ = 0;
    }
    // A still figure is made unhittable on every opening frame, not just the first.
    if (waitMode_) {
        SetHittable(false);
    }
    if (Animate(u"立ち", counter_, kRate, true)) {
        BackToStand();
        done = true;
    }
    Hover();
}

// A non-empty choice from ChooseBattleAction replaces action_ and resets counter_ to 0, even when
// it names the same action. An empty choice lets the current action keep running. In wait mode
// nothing is chosen, so she stays in "Stand". "Dammage" has no branch here: she only hovers until
// the commands choose another action.
void BossFrea::MoveStep(bool) {
    if (action_ == u"Stand") {
        if (Animate(u"立ち", counter_, kRate, true)) {
            counter_ = 0;
        }
    } else if (action_ == u"MoveForward") {
        Fly(1.0);
    } else if (action_ == u"MoveBack") {
        Fly(-1.0);
    } else if (action_ == u"MoveUp") {
        Rise();
    } else if (action_ == u"FireClaw") {
        Claw(kClawScale);
    } else if (action_ == u"StrongFireClaw") {
        Claw(kStrongClawScale);
    } else if (action_ == u"FireRain") {
        Flames(u"火炎雨攻撃", false);
    } else if (action_ == u"FireStorm") {
        Flames(u"火炎嵐攻撃", true);
    } else if (action_ == u"FireBreath") {
        Breath();
    }
    Hover();
    ChooseBattleAction(action_, counter_, false, waitMode_);
}

// The aim is fixed on frame 0 along the line to the heroine; a sign of -1 flies straight away from
// her. The speed then decays by kDrag every frame. For example, 10, 9.5, 9.025 and so on along
// that line, until Animate returns true and she stands again.
void BossFrea::Fly(double sign) {
    if (counter_ == 0) {
        FaceHeroine();
        double x = 0.0, y = 0.0;
        HeroinePosition(x, y);
        const double a = std::atan2(y - GetY(), x - GetX());
        flightVx_ = std::cos(a) * kFlightSpeed * sign;
        flightVy_ = std::sin(a) * kFlightSpeed * sign;
    }
    SetX(GetX() + flightVx_);
    flightVx_ *= kDrag;
    SetY(GetY() + flightVy_);
    flightVy_ *= kDrag;
    if (Animate(u"ランダム移動", counter_, kRate, true)) {
        BackToStand();
    }
}

// The rise starts at -12 (upward) and decays the same way: -12, -11.4, -10.83 and so on.
void BossFrea::Rise() {
    if (counter_ == 0) {
        flightVy_ = kRiseSpeed;
        FaceHeroine();
    }
    SetY(GetY() + flightVy_);
    flightVy_ *= kDrag;
    if (Animate(u"ランダム移動", counter_, kRate, true)) {
        BackToStand();
    }
}

void BossFrea::Claw(double scale) {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"火炎爪攻撃", counter_, kRate, true)) {
        BackToStand();
        return;
    }
    // A claw spawns only on the first frame of an image whose frame flag is 1. Each flagged image
    // therefore throws one claw, not one per kRate frame.
    if (!IsFirstFrameOfImage(counter_, kRate) ||
        ShownFrameFlag(u"火炎爪攻撃", counter_, kRate) != 1) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kRhand, x, y);
    FireClaw* claw = Effects::AddAt(RefObj<FireClaw>(new FireClaw), x, y, GetZ());
    claw->SetDirection(GetDirection());
    // The scale is set before the claw's first Update, so its hit areas copy this scale rather
    // than the constructor's 1.25.
    claw->SetScale(scale);
    double herX = 0.0, herY = 0.0;
    HeroinePosition(herX, herY);
    // The claw tilts only when the heroine is more than 64 units above or below her. The positive
    // tilt is used when the heroine's y is greater, that is, when she is lower on screen.
    if (std::fabs(herY - GetY()) > kClawTiltHeight) {
        claw->SetAngle(herY > GetY() ? kClawTilt : -kClawTilt);
    }
    PlaySoundOnce(SETable.Get(u"fire2"));
}

void BossFrea::Flames(const char16_t* animation, bool storm) {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(animation, counter_, kRate, true)) {
        BackToStand();
        return;
    }
    // There is no first-frame test here, so every frame of a flagged image throws one flame. With
    // kRate 3, each flagged image throws three.
    if (ShownFrameFlag(animation, counter_, kRate) != 1) {
        return;
    }
    // A storm throws in any direction from GetRandomUpTo(359) degrees. Rain subtracts a draw of up
    // to 60 from 300, aiming around 270 degrees. With y growing downward, sin(270°) = -1, so these
    // flames leave upward and FireRain's gravity brings them down.
    const int32_t degrees = storm ? GetRandomUpTo(359) : 300 - GetRandomUpTo(60);
    const double a = degrees * kDegree;
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kRhand, x, y);
    FireRain* rain = Effects::AddAt(RefObj<FireRain>(new FireRain), x, y, GetZ());
    rain->vx = std::cos(a) * kFlameSpeed;
    rain->vy = std::sin(a) * kFlameSpeed;
    rain->SetAngle(a);
}

void BossFrea::Breath() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"火炎吐息攻撃", counter_, kRate, true)) {
        BackToStand();
        return;
    }
    if (!IsFirstFrameOfImage(counter_, kRate)) {
        return;
    }
    // The shown image's flag picks one aim from kBreathAims. A flag that matches no entry throws
    // nothing on that image.
    const int32_t flag = ShownFrameFlag(u"火炎吐息攻撃", counter_, kRate);
    for (const BreathAim& aim : kBreathAims) {
        if (aim.flag != flag) {
            continue;
        }
        // 90 degrees is straight down. Direction 1 adds the offset and turns the breath leftward.
        // For example, flag 2 facing 1 gives 135°, so vx ≈ -7.07 and vy ≈ 7.07.
        const double degrees = GetDirection() == 1 ? 90.0 + aim.degrees : 90.0 - aim.degrees;
        const double a = degrees * kDegree;
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kHead, x, y);
        FireBreath* breath = Effects::AddAt(RefObj<FireBreath>(new FireBreath), x, y, GetZ());
        breath->SetAngle(a);
        breath->vx = std::cos(a) * kFlameSpeed;
        breath->vy = std::sin(a) * kFlameSpeed;
    }
}

void BossFrea::DammageStep(bool first, bool& done) {
    // HoldImageStep shows the damage image for kDammageFrames (4) frames and reports done on the
    // fourth. Only then may the action be rewritten.
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
    if (!done) {
        return;
    }
    // Attacks and "MoveUp" are not in the list, so a hit does not cut them short. They run on
    // after the damage pose.
    for (const char16_t* name : kInterruptible) {
        if (action_ == name) {
            action_ = u"Dammage";
            counter_ = 0;
            return;
        }
    }
}

void BossFrea::DownStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    // Only the pose loops here. The knock-back flight itself is EnemyBase's DownFlightStep, run
    // after this step.
    AnimateLoop(u"ダメージ", stepCounter_, kRate);
}

void BossFrea::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        stepCounter_ = 0;
    }
    // She plays the damage animation at rate 2. Because removeAtOnce is false, EnemyBase drops her
    // loot and moves her to AfterDead instead of removing her.
    done = Animate(u"ダメージ", stepCounter_, 2, true);
    removeAtOnce = false;
}

void BossFrea::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
        // Clearing action_ makes sure no action string is left to match once she is defeated.
        action_.clear();
    }
    ++stepCounter_;
    // The counter keeps growing after this frame, so the equality fires exactly once. The event
    // starts on the 120th AfterDead frame.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_フレア", u"*フレアを倒した後");
    }
}
