/*
 * Implements the black dog's battle steps and its fire-breath shot. MoveStep runs the current
 * action each frame and then passes action_ and its counter to ChooseBattleAction. Both leaps
 * share Jump, with speeds from kLeaps; a leap switches to JumpAttackLanding when its cast meets a
 * solid, and the landing and the fire attack each go back to Wait when their animation ends.
 * FireAttack places a FireBreath at the head, and the breath grows, rolls, and enters its ending
 * on a hit, a wall or leaving the view. A boss stays after death and starts its defeat script
 * once.
 */
#include "enemies/EnemyBlackDog.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

namespace {

void RegisterBlackDog() {
    InstanceGenerator::Register<EnemyBlackDog>(u"EnemyBlackDog", &EnemyBlackDog::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterBlackDog);

const AnimationUses kShown(u"black_dog",
                           {u"待機", u"ジャンプ攻撃2", u"口を開く", u"ダメージ", u"炎消滅"});
// Only these two animations hit by touch. The others listed above are only shown.
const AnimationUses kAttacks(u"black_dog", {u"ジャンプ攻撃1", u"炎"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyBlackDog", {u"Wait", u"JumpAttack", u"HighJumpAttack",
                                                u"JumpAttackLanding", u"FireAttack"});
// The jump's held last image must be airborne, or the dog hangs in the air.
const FrameFlagNeeds kJumpHold(u"black_dog", u"ジャンプ攻撃1", FrameFlagNeed::kLastImage, 1);
const FrameFlagNeeds kBreath(u"black_dog", u"口を開く", FrameFlagNeed::kAnyImage, 1);
const ScriptUses kDefeatScript(u"ボス_ブラックドッグ", u"*ボスを倒した", ScriptUse::kSelf);

// Flags 1 and 2 belong to "ジャンプ攻撃1", and kBreathFlag belongs to "口を開く", so the two 1s do not
// clash.
constexpr int32_t kFlightFlag = 1;
constexpr int32_t kSoundFlag = 2;
constexpr int32_t kBreathFlag = 1;
constexpr int32_t kDammageFrames = 4;

// The leaps by name: horizontal speed toward her and the speed up.
struct Leap {
    const char16_t* action;
    double speedX, speedY;
};
// Speeds are in units per frame. speedY becomes an upward start (vy = -speedY).
constexpr Leap kLeaps[] = {
    {u"JumpAttack", 8.0, 10.0},
    {u"HighJumpAttack", 12.0, 16.0},
};

} // namespace

EnemyBlackDog::FireBreath::FireBreath() : EnemyShot(u"black_dog", u"EnemyBlackDog", 1.0) {
    SetScale(kStartScale);
    // The sound is played only when the table has it.
    if (Sound* sound = SETable.Get(u"fire1")) {
        PlaySoundOnce(sound);
    }
}

void EnemyBlackDog::FireBreath::Update() {
    if (state_ == kEnding) {
        // A breath without a character is removed at once. Otherwise it is removed when "炎消滅"
        // finishes.
        if (!GetCharacter() || Animate(u"炎消滅", frameCounter_, 1, true)) {
            RemoveFromMap();
        }
        return;
    }
    // Grows by 0.05 each frame from 0.25 toward 1.5, which takes about 25 frames.
    SetScale(GetScale() < kFullScale ? GetScale() + kGrowth : kFullScale);
    AnimateLoop(u"炎", frameCounter_, 1);
    const double dx = GetDirection() == 1 ? -kSpeed : kSpeed;
    // Walls are tested before the move, so a blocked breath ends where it stands.
    if (IsBlockedHorizontally(dx, true)) {
        StartEnding();
        return;
    }
    SetX(GetX() + dx);
    // Leaving the view is tested after the move, and a hit is requested only while the breath is
    // still in view.
    if (IsOutOfView()) {
        StartEnding();
        return;
    }
    RequestHeroineHit();
}

void EnemyBlackDog::FireBreath::OnHit(const std::vector<Sprite*>& sprites,
                                      const std::vector<HitInfo>& infos,
                                      RefObj<SendValue> payload) {
    payload.Release();
    if (sprites.empty()) {
        return;
    }
    // Strikes with damage_, then ends the breath whether or not the strike was taken.
    StrikeFirst(*this, sprites, infos, damage_);
    StartEnding();
}

EnemyBlackDog::EnemyBlackDog() {
    SetCharacter(FindSpriteCharacter(u"black_dog"));
    SetScale(kScale);
}

RefObj<InstanceGenerator> EnemyBlackDog::Create(RefObj<SendValue> value) {
    auto* dog = new EnemyBlackDog;
    // When value is null or of another type, both modes stay false.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", dog->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", dog->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(dog));
}

void EnemyBlackDog::OpeningStep(bool first, bool& done) {
    if (first && waitMode_) {
        SetHittable(false);
    }
    SetImage(u"待機", 0);
    action_ = u"Wait";
    done = true;
}

void EnemyBlackDog::BackToWait() {
    // Resets the counter too, so Wait's animation starts at its first image.
    action_ = u"Wait";
    actionCounter_ = 0;
}

void EnemyBlackDog::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    if (action_ == u"Wait") {
        // While waiting it turns toward her every frame.
        FaceHeroine();
        AnimateLoop(u"待機", actionCounter_, 10);
    } else if (action_ == u"JumpAttackLanding") {
        if (Animate(u"ジャンプ攻撃2", actionCounter_, 2, true)) {
            BackToWait();
        }
    } else if (action_ == u"FireAttack") {
        FireAttack();
    } else {
        // Any other action is looked up in kLeaps. A name that matches no leap does nothing this
        // frame.
        for (const Leap& leap : kLeaps) {
            if (action_ == leap.action) {
                Jump(leap.speedX, leap.speedY);
                break;
            }
        }
    }
    ChooseBattleAction(action_, actionCounter_, true, waitMode_);
}

void EnemyBlackDog::Jump(double speedX, double speedY) {
    // Frame 0 of a leap fixes its velocity. For example, HighJumpAttack facing direction 1 starts
    // with vx -12 and vy -16.
    if (actionCounter_ == 0) {
        FaceHeroine();
        vx_ = GetDirection() == 1 ? -speedX : speedX;
        vy_ = -speedY;
    }
    // AnimateHold keeps the last image. kJumpHold requires that image to carry the flight flag, so
    // the leap keeps moving until it lands.
    AnimateHold(u"ジャンプ攻撃1", actionCounter_, 2);
    const int32_t flag = ShownFrameFlag(u"ジャンプ攻撃1", actionCounter_, 2);
    // The sound plays on the first frame of a flag-2 image, and the dog does not move on those
    // frames.
    if (flag == kSoundFlag) {
        if (IsFirstFrameOfImage(actionCounter_, 2)) {
            PlaySoundOnce(SETable.Get(u"charge_attack"));
        }
        return;
    }
    // On images with any other flag the dog stays still.
    if (flag != kFlightFlag) {
        return;
    }
    // Against a wall it leaps straight up; the speed stays for the next frame's test.
    const double dx = IsBlockedHorizontally(vx_, false) ? 0.0 : vx_;
    double x = GetX(), y = GetY();
    // On contact the dog is placed where the cast stopped and switches to the landing action, with
    // a fresh counter.
    if (CastToSolid(dx, vy_, x, y)) {
        SetX(x);
        SetY(y);
        action_ = u"JumpAttackLanding";
        actionCounter_ = 0;
        return;
    }
    SetX(GetX() + dx);
    SetY(GetY() + vy_);
    // From vy -10 the steps are -10, -7.75, -5.5, -3.25 and -1, then +1.25, so a JumpAttack rises
    // for five frames.
    vy_ += kFall;
    // The attack hit area exists only on flight frames.
    RegisterHitArea(kHitAttackRects);
}

void EnemyBlackDog::FireAttack() {
    FaceHeroine();
    if (Animate(u"口を開く", actionCounter_, 3, true)) {
        BackToWait();
        return;
    }
    // One fireball per image flagged 1, placed on that image's first frame only.
    if (!IsFirstFrameOfImage(actionCounter_, 3) ||
        ShownFrameFlag(u"口を開く", actionCounter_, 3) != kBreathFlag) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kHead, x, y);
    // The breath takes the dog's direction, which decides the way it rolls.
    Effects::AddAt(RefObj<FireBreath>(new FireBreath), x, y, GetZ())->SetDirection(GetDirection());
}

void EnemyBlackDog::DammageStep(bool first, bool& done) {
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
}

void EnemyBlackDog::DownStep(bool first) {
    DammageImageStep(first);
}

void EnemyBlackDog::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダメージ", 0);
    // Boss mode blinks for 30 frames and other modes for 8. Only a non-boss is removed as soon as
    // blinking ends.
    done = BlinkingDeathStep(first, stepCounter_, bossMode_ ? kBossDeathFrames : kDeathFrames);
    removeAtOnce = done && !bossMode_;
}

void EnemyBlackDog::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    SetImage(u"", 0);
    ++stepCounter_;
    // Equality fires the script exactly once, on frame 120.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_ブラックドッグ", u"*ボスを倒した");
    }
}
