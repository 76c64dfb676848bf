/*
 * Registers the sacred armour and runs it as a state machine keyed on action_. OpeningStep picks
 * "StopMode" or "Move" from wait_mode. MoveStep dispatches to one routine per action, then lets
 * ChooseBattleAction switch actions, and every attack routine returns to "Move" through BackToMove
 * when its animation ends. Thrusts and leap landings hurt with the armour's own rectangles through
 * BodyStrike and OnHit, while the slash spawns a Shockwave shot. Draw adds a pulsing glow, and a
 * shake while hurt. After death the armour blinks, hides and, 120 frames later, starts its defeat
 * script.
 */
#include "enemies/EnemySacredArmor.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterSacredArmor() {
    InstanceGenerator::Register<EnemySacredArmor>(u"EnemySacredArmor", &EnemySacredArmor::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterSacredArmor);

const AnimationUses kShown(u"sacred_armor",
                           {u"待機", u"移動", u"斬り", u"飛び突き1", u"突きエフェクト"});
const AnimationUses kStrikes(u"sacred_armor", {u"突き", u"飛び突き2", u"衝撃波"},
                             AnimationUses::kTouching);
const BattleActions kActions(u"EnemySacredArmor",
                             {u"StopMode", u"AddPressure", u"Move", u"ThrustAttack", u"SlashAttack",
                              u"JumpAttack", u"JumpAttack_Landing"},
                             {u"Move"});
// The thrust, slash and landing animations each need flag 1 on some image; OnFlaggedImage tests
// for that same value as kStrikeFlag.
const FrameFlagNeeds kThrust(u"sacred_armor", u"突き", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kSlash(u"sacred_armor", u"斬り", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kLanding(u"sacred_armor", u"飛び突き2", FrameFlagNeed::kAnyImage, 1);
const ScriptUses kDefeatScript(u"ボス_聖なる鎧", u"*ボスを倒した", ScriptUse::kSelf);

constexpr int32_t kStrikeFlag = 1;
constexpr int32_t kShake = 2;
// A twelfth of a turn per drawn frame, so the glow's sine runs roughly one cycle every 12 draws.
constexpr double kGlowStep = std::numbers::pi / 6.0;

// A name with no sound entry is skipped instead of being passed on.
void PlaySe(const char16_t* name) {
    if (Sound* sound = SETable.Get(name)) {
        PlaySoundOnce(sound);
    }
}

// The first frame of an image whose flag is set, in an animation shown at 2 frames an image.
bool OnFlaggedImage(const Sprite& sprite, const char16_t* animation, int32_t counter) {
    // Testing only the image's first frame makes a flagged image, held for two frames, spawn its
    // effect once rather than twice.
    return Sprite::IsFirstFrameOfImage(counter, 2) &&
           sprite.ShownFrameFlag(animation, counter, 2) == kStrikeFlag;
}

} // namespace

EnemySacredArmor::Shockwave::Shockwave() : EnemyShot(u"sacred_armor", u"EnemySacredArmor", 1.0) {
    PlaySe(u"charge_attack");
}

// The picture is set again every frame. The wave moves only by vx_, and its y alternates: frame 0
// adds 3, frame 1 subtracts 3. It therefore flickers between its start height and 3 pixels below
// it without drifting.
void EnemySacredArmor::Shockwave::Update() {
    SetImage(u"衝撃波", 0);
    SetX(GetX() + vx_);
    SetY(GetY() + (frameCounter_ % 2 == 0 ? kJitter : -kJitter));
    ++frameCounter_;
    if (IsOutOfView()) {
        RemoveFromMap();
        return;
    }
    RequestHeroineHit();
}

void EnemySacredArmor::Shockwave::OnHit(const std::vector<Sprite*>& sprites,
                                        const std::vector<HitInfo>& infos,
                                        RefObj<SendValue> payload) {
    // The payload is dropped at once, as StrikeFirst takes none.
    payload.Release();
    StrikeFirst(*this, sprites, infos, damage_);
}

EnemySacredArmor::EnemySacredArmor() {
    SetCharacter(FindSpriteCharacter(u"sacred_armor"));
}

RefObj<InstanceGenerator> EnemySacredArmor::Create(RefObj<SendValue> value) {
    auto* armor = new EnemySacredArmor;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        // With no generator info, waitMode_ stays false and the armour starts in "Move".
        ReadGeneratorFlag(info->params, u"wait_mode", armor->waitMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(armor));
}

// Ranges from 0 to 200. Phase 0 gives 100, π/6 gives 150, π/2 gives 200, 7π/6 gives 50 and 3π/2
// gives 0.
int32_t EnemySacredArmor::GlowParameter() const {
    return 100 + static_cast<int32_t>(100.0 * std::sin(glowPhase_));
}

void EnemySacredArmor::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                            double angle, int32_t handle, int32_t transparent, int32_t turn) {
    // In the Dammage mode each draw shifts x by +2, then -2, flipping on every draw, so the hurt
    // armour shakes across 4 pixels.
    if (GetMode() == Dammage) {
        x += shakePhase_ == 0 ? kShake : -kShake;
        shakePhase_ = 1 - shakePhase_;
    }
    // The second pass draws the same image additively at GlowParameter. The blend mode in force
    // before is saved and restored so later sprites draw as they would have; failures are only
    // logged.
    if (handle != -1) {
        DrawImageRotatedAbout(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
        int savedMode = 0, savedParam = 0;
        if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
            LogError(u"EnemySacredArmor::Draw GetDrawBlendMode error");
        }
        if (SetDrawBlendMode(kBlendAdd, GlowParameter()) == -1) {
            LogError(u"EnemySacredArmor::Draw SetDrawBlendMode error");
        }
        DrawImageRotatedAbout(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
        if (SetDrawBlendMode(savedMode, savedParam) == -1) {
            LogError(u"EnemySacredArmor::Draw SetDrawBlendMode error");
        }
    }
    // Grown by adding, as the glow's rhythm is tuned to it.
    glowPhase_ += kGlowStep;
    // The phase advances even when there is no handle to draw. On reaching 2π it is set to exactly
    // 0, dropping any remainder.
    if (glowPhase_ >= 2.0 * std::numbers::pi) {
        glowPhase_ = 0.0;
    }
}

void EnemySacredArmor::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                             RefObj<SendValue> payload) {
    // The payload is released before anything else. A missing row gives power 0, and the hitmark
    // needs only a hit point, not a mover.
    payload.Release();
    if (sprites.empty()) {
        return;
    }
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        const int32_t power = GetInfo() ? static_cast<int32_t>(GetInfo()->attackPower) : 0;
        target->OnDammaged(this, power);
    }
    if (!infos.empty()) {
        CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    }
}

// Only "add_pressure" is understood; other commands and the parameter are ignored. SetAction
// zeroes actionCounter_, so the tremble starts with an upward move.
void EnemySacredArmor::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command == u"add_pressure") {
        SetAction(u"AddPressure");
    }
}

// A wait-mode armour stands unhittable in "StopMode"; any other starts patrolling. The counter
// starts at 0 so the first routine treats this as its opening frame.
void EnemySacredArmor::OpeningStep(bool, bool& done) {
    SetImage(u"待機", 0);
    actionCounter_ = 0;
    if (waitMode_) {
        action_ = u"StopMode";
        SetHittable(false);
    } else {
        action_ = u"Move";
    }
    done = true;
}

void EnemySacredArmor::BackToMove() {
    SetAction(u"Move");
}

void EnemySacredArmor::BodyStrike() {
    // Filed on every frame of a thrust or landing, first hit only against the heroine group; the
    // answer arrives in OnHit.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitBodyRects, kHitAttackRects, SpriteGroup::kHeroine, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemySacredArmor::ThrustEffect(double angle) {
    // The effect starts at the left hand with the armour's facing and depth, turned by angle, and
    // plays "slash".
    RefObj<SimpleEffect> effect(new SimpleEffect);
    effect.Get()->Setup(GetCharacter(), u"突きエフェクト", 1);
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    effect.Get()->SetX(x);
    effect.Get()->SetY(y);
    effect.Get()->SetZ(GetZ());
    effect.Get()->SetDirection(GetDirection());
    effect.Get()->SetAngle(angle);
    Effects::AddToMap(effect.CopyAsBase<Sprite>());
    PlaySe(u"slash");
}

void EnemySacredArmor::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    // Each routine runs before ChooseBattleAction, so an action it picks is carried out from the
    // next frame.
    if (action_ == u"StopMode") {
        SetImage(u"待機", 0);
    } else if (action_ == u"AddPressure") {
        SetImage(u"待機", 0);
        // The counter toggles 0, 1, 0, so y moves -4 then +4, and the armour trembles between its
        // place and 4 pixels above it.
        SetY(GetY() + (actionCounter_ == 0 ? -kTremble : kTremble));
        actionCounter_ = 1 - actionCounter_;
    } else if (action_ == u"Move") {
        Patrol();
    } else if (action_ == u"ThrustAttack") {
        Thrust();
    } else if (action_ == u"SlashAttack") {
        Slash();
    } else if (action_ == u"JumpAttack") {
        Leap();
    } else if (action_ == u"JumpAttack_Landing") {
        Land();
    }
    ChooseBattleAction(action_, actionCounter_, true, waitMode_);
}

void EnemySacredArmor::Patrol() {
    AnimateLoop(u"移動", actionCounter_, kStepPeriod);
    // The armour moves only when a new walking image comes up, one heavy 8-pixel step, and stands
    // still in between. Direction 1 steps toward negative x.
    if (!IsFirstFrameOfImage(actionCounter_, kStepPeriod)) {
        return;
    }
    // It keeps its heading while it walks: a wall or a ledge turns it round.
    const double step = GetDirection() == 1 ? -kStep : kStep;
    if (WalkStep(step) != WalkResult::kMoved) {
        SetDirection(1 - GetDirection());
    }
}

void EnemySacredArmor::Thrust() {
    if (actionCounter_ == 0) {
        FaceHeroine();
    }
    // BackToMove goes through SetAction, which zeroes the counter for the patrol.
    if (Animate(u"突き", actionCounter_, 2, true)) {
        BackToMove();
        return;
    }
    if (OnFlaggedImage(*this, u"突き", actionCounter_)) {
        ThrustEffect(0.0);
    }
    // The request is filed on every frame of the thrust, not only on the flagged image.
    BodyStrike();
}

void EnemySacredArmor::Slash() {
    if (actionCounter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"斬り", actionCounter_, 2, true)) {
        BackToMove();
        return;
    }
    if (!OnFlaggedImage(*this, u"斬り", actionCounter_)) {
        return;
    }
    // The wave starts at the left hand. Direction 1 sends it at -12 pixels a frame, any other at
    // +12.
    RefObj<Shockwave> made(new Shockwave);
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    Shockwave* wave = Effects::AddAt(std::move(made), x, y, GetZ());
    wave->SetDirection(GetDirection());
    wave->SetVelocity(GetDirection() == 1 ? -Shockwave::kSpeed : Shockwave::kSpeed, 0.0);
}

void EnemySacredArmor::Leap() {
    if (actionCounter_ == 0) {
        FaceHeroine();
        double herX = 0.0, herY = 0.0;
        HeroinePosition(herX, herY);
        jumpGravity_ = kJumpGravity;
        // The horizontal gap is spread over kJumpFrames, so a heroine 200 pixels to the right
        // gives 10 pixels a frame. Vertically the leap starts at -15 and gains 1.5 a frame: it
        // peaks after 10 frames and on flat ground is back at launch height after 21.
        jumpSpeedX_ = (herX - GetX()) / kJumpFrames;
        jumpSpeedY_ = kJumpSpeedY;
    }
    AnimateHold(u"飛び突き1", actionCounter_, 2);
    if (IsBlockedHorizontally(jumpSpeedX_, false)) {
        // Once cleared, the horizontal speed stays 0 for the rest of the leap, because it is only
        // set on frame 0.
        jumpSpeedX_ = 0.0;
    }
    double x = GetX(), y = GetY();
    // Rising feet only test where they stand, so without this a leap under low rock would
    // carry the armour into it and lift it onto the rock's top.
    if (HitsCeiling(jumpSpeedX_, jumpSpeedY_, x, y)) {
        // The rise ends, and this frame's move and gravity are skipped, so the fall starts from
        // rest on the next frame.
        jumpSpeedY_ = 0.0;
        return;
    }
    // CastToSolid writes the contact point into x and y, and the armour is set there before
    // landing, so it ends on the ground rather than past it.
    if (CastToSolid(jumpSpeedX_, jumpSpeedY_, x, y)) {
        SetX(x);
        SetY(y);
        SetAction(u"JumpAttack_Landing");
        return;
    }
    SetX(GetX() + jumpSpeedX_);
    SetY(GetY() + jumpSpeedY_);
    // Gravity is added after the move, so the first frame rises the full 15 pixels.
    jumpSpeedY_ += jumpGravity_;
}

void EnemySacredArmor::Land() {
    if (actionCounter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"飛び突き2", actionCounter_, 2, true)) {
        BackToMove();
        return;
    }
    if (OnFlaggedImage(*this, u"飛び突き2", actionCounter_)) {
        double angle = GetAngle();
        if (const SpriteDefinition* definition = GetCurrentDefinition()) {
            angle += definition->GetPartAngle(SpritePart::kLhand);
        }
        // Facing left mirrors the angle: 3π - a is the same turn as π - a, so π/6 becomes 17π/6,
        // which equals 5π/6.
        ThrustEffect(GetDirection() == 1 ? 3.0 * std::numbers::pi - angle : angle);
    }
    BodyStrike();
}

void EnemySacredArmor::DammageStep(bool first, bool& done) {
    // The standing image is held for kDammageFrames frames, counted in stepCounter_.
    done = HoldImageStep(first, u"待機", stepCounter_, kDammageFrames);
}

void EnemySacredArmor::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        actionCounter_ = 0;
    }
    SetImage(u"待機", 0);
    // Visibility is read before the increment, so counts 0 to 29 show on even values and hide on
    // odd. That is 15 shown and 15 hidden frames before done turns true.
    SetVisible(actionCounter_ % 2 == 0);
    ++actionCounter_;
    done = actionCounter_ >= kDeathFrames;
    // It stays, unseen, until its script runs.
    removeAtOnce = false;
}

void EnemySacredArmor::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    SetImage(u"", 0);
    // The counter reads 1 on the first frame, and == means the script starts once, on the 120th
    // frame after death.
    ++stepCounter_;
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_聖なる鎧", u"*ボスを倒した");
    }
}
