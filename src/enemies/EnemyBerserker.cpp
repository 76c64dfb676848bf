/*
 * Implements the berserker's battle steps, which the EnemyBase step callbacks call frame by frame.
 * MoveStep runs the current action and then passes action_ and its counter to ChooseBattleAction,
 * which may change them before the next frame. The attack reads the frame flags of its shown image
 * to start a rush, carry it on with a braking speed, and add a slash sound. After death a boss
 * stays, counts frames and starts its defeat script once. The namespace-scope objects name the
 * animations, actions, frame flags and script this code relies on.
 */
#include "enemies/EnemyBerserker.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"

#include <algorithm>

namespace {

void RegisterBerserker() {
    // Registers Create as the factory, so generator parameters reach the flags it reads.
    InstanceGenerator::Register<EnemyBerserker>(u"EnemyBerserker", &EnemyBerserker::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterBerserker);

// Weapons strike it in every picture it shows.
const AnimationUses kAnimations(u"berserker", {u"待機", u"移動", u"攻撃", u"ダメージ"},
                                AnimationUses::kTouching);
// Each of them loops until the table leaves it.
const BattleActions kActions(u"EnemyBerserker", {u"Wait", u"Move", u"Attack"},
                             {u"Wait", u"Move", u"Attack"});
// Requires some image of "攻撃" to carry flag 1, without which the rush would never gain speed.
const FrameFlagNeeds kRushStart(u"berserker", u"攻撃", FrameFlagNeed::kAnyImage, 1);
const ScriptUses kDefeatScript(u"ボス_バーサーカー", u"*ボスを倒した", ScriptUse::kSelf);

// Waiting shows each image for 10 frames, while walking and attacking show each for 2.
constexpr int32_t kWaitFramesPerImage = 10;
constexpr int32_t kFramesPerImage = 2;
constexpr int32_t kDammageFrames = 4;
// The flag bytes of "攻撃": the rush starts, the rush goes on, the rush goes on with a slash.
constexpr int32_t kRushStartFlag = 1;
constexpr int32_t kRushFlag = 2;
constexpr int32_t kSlashFlag = 3;

} // namespace

EnemyBerserker::EnemyBerserker() {
    SetCharacter(FindSpriteCharacter(u"berserker"));
    SetScale(kScale);
}

RefObj<InstanceGenerator> EnemyBerserker::Create(RefObj<SendValue> value) {
    auto* berserker = new EnemyBerserker;
    // When value is null or of another type, both modes stay false.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", berserker->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", berserker->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(berserker));
}

void EnemyBerserker::OpeningStep(bool first, bool& done) {
    // Hittability is turned off only on the first call, and only in wait mode. The image and
    // action are reset and the step ends at once.
    if (first && waitMode_) {
        SetHittable(false);
    }
    SetImage(u"待機", 0);
    action_ = u"Wait";
    done = true;
}

void EnemyBerserker::MoveStep(bool first) {
    if (first) {
        // The action counter restarts each time the move step is entered.
        actionCounter_ = 0;
    }
    if (action_ == u"Wait") {
        AnimateLoop(u"待機", actionCounter_, kWaitFramesPerImage);
    } else if (action_ == u"Move") {
        AnimateLoop(u"移動", actionCounter_, kFramesPerImage);
        FaceHeroine();
        // Direction 1 walks toward negative x.
        WalkStep(GetDirection() == 1 ? -kWalkSpeed : kWalkSpeed);
    } else if (action_ == u"Attack") {
        Attack();
    }
    // Runs every frame after the action, so any change takes effect on the next frame.
    ChooseBattleAction(action_, actionCounter_, true, waitMode_);
}

void EnemyBerserker::Attack() {
    // When AnimateLoop reports true, nothing else happens this frame.
    if (AnimateLoop(u"攻撃", actionCounter_, kFramesPerImage)) {
        return;
    }
    const int32_t flag = ShownFrameFlag(u"攻撃", actionCounter_, kFramesPerImage);
    // Flag 1 restores full speed (16) and turns toward her, without moving on that frame.
    if (flag == kRushStartFlag) {
        rushSpeed_ = kRushSpeed;
        FaceHeroine();
        return;
    }
    if (flag != kRushFlag && flag != kSlashFlag) {
        return;
    }
    // Moves by the speed before braking: 16, 15.5, 15 and so on. After 32 moving frames the speed
    // reaches 0 and std::max keeps it there.
    const double dx = GetDirection() == 1 ? -rushSpeed_ : rushSpeed_;
    rushSpeed_ = std::max(rushSpeed_ - kRushBrake, 0.0);
    WalkStep(dx);
    // The hit area is registered on every rush or slash frame, even after the speed has run down
    // to zero.
    RegisterHitArea(kHitBodyRects);
    if (flag == kSlashFlag) {
        PlaySoundOnce(SETable.Get(u"slash"));
    }
}

void EnemyBerserker::DammageStep(bool first, bool& done) {
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
}

void EnemyBerserker::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダメージ", 0);
    // Boss mode blinks for 30 frames and other modes for 8. Only a non-boss is removed as soon as
    // blinking ends; a boss goes on to AfterDeadStep.
    done = BlinkingDeathStep(first, stepCounter_, bossMode_ ? kBossDeathFrames : kDeathFrames);
    removeAtOnce = done && !bossMode_;
}

void EnemyBerserker::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    // The empty image name leaves nothing shown while the counter runs.
    SetImage(u"", 0);
    ++stepCounter_;
    // Equality fires the script exactly once, on frame 120, even though the counter keeps rising
    // after it.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_バーサーカー", u"*ボスを倒した");
    }
}
