/*
 * Runs the golem enemy. Create reads the wait and boss flags from the generator row. Each MoveStep
 * calls the handler for the current action_ string, and then ChooseBattleAction may change action_
 * and counter_. An animation that ends calls BackToWait, which returns to "Wait" with counter_ at
 * 0. The attacks share AttackImage, which faces the heroine at their start and hands back the
 * frame flag on each image's first frame. A flag of 1 triggers the attack's effect: a rock wall
 * under her, three thrown rocks, the close needle hit area, or a fan of pooled needles. Hits turn
 * idle actions into "Dammage". In boss mode the body blinks longer, is not removed at once, and
 * starts its defeat script after a fixed delay.
 */
#include "enemies/EnemyGolem.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/EnemyGolemShots.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterGolem() {
    InstanceGenerator::Register<EnemyGolem>(u"EnemyGolem", &EnemyGolem::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterGolem);

const AnimationUses kShown(u"golem", {u"待機", u"移動", u"攻撃1", u"攻撃2", u"ダメージ", u"破片"});
const AnimationUses kTouching(u"golem", {u"攻撃3", u"壁", u"岩石", u"石針"},
                              AnimationUses::kTouching);
const BattleActions kActions(u"EnemyGolem", {u"Wait", u"Move", u"SummonRock", u"RockSplash",
                                             u"NeedleAttack", u"NeedleShot", u"Dammage"});
const FrameFlagNeeds kStompFlag(u"golem", u"移動", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kWallHurts(u"golem", u"壁", FrameFlagNeed::kAnyImage, 2);
const ScriptUses kDefeatScript(u"ボス_ゴーレム", u"*ボスを倒した", ScriptUse::kSelf);

// Turns the fan's degree values into the radians SetAngle takes.
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int32_t kWaitRate = 20;
constexpr int32_t kWalkRate = 3;
constexpr int32_t kAttackRate = 2;
constexpr int32_t kDammageFrames = 2;

// The thrown rocks' speeds facing right.
struct RockSpeed {
    double vx, vy;
};
// With direction 1 the sign is -1, so the first rock gets vx -4.0 and vy -16.0.
constexpr RockSpeed kRockSpeeds[] = {{4.0, -16.0}, {6.0, -12.0}, {8.0, -8.0}};
// The needle fan, the same whichever way it faces.
constexpr double kNeedleDegrees[] = {10, -20, -50, -80, 170, 200, 230, 260};

// Interrupted by a hit, so that the battle commands answer "Dammage".
const char16_t* const kInterruptible[] = {u"Wait", u"Move"};

} // namespace

EnemyGolem::EnemyGolem() {
    SetCharacter(FindSpriteCharacter(u"golem"));
    SetScale(kScale);
}

RefObj<InstanceGenerator> EnemyGolem::Create(RefObj<SendValue> value) {
    auto* golem = new EnemyGolem;
    // A value that is not generator info leaves both modes off.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", golem->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", golem->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(golem));
}

void EnemyGolem::BackToWait() {
    action_ = u"Wait";
    counter_ = 0;
}

// Only the first frame makes a waiting golem unhittable; every call sets the image, the action
// "Wait" and direction 1.
void EnemyGolem::OpeningStep(bool first, bool& done) {
    if (first && waitMode_) {
        SetHittable(false);
    }
    SetImage(u"待機", 0);
    done = true;
    action_ = u"Wait";
    SetDirection(1);
}

void EnemyGolem::MoveStep(bool first) {
    if (first) {
        counter_ = 0;
    }
    // An action_ matching none of these, such as "Dammage", runs no handler but still goes to the
    // chooser.
    if (action_ == u"Wait") {
        AnimateLoop(u"待機", counter_, kWaitRate);
    } else if (action_ == u"Move") {
        Walk();
    } else if (action_ == u"SummonRock") {
        SummonRock();
    } else if (action_ == u"RockSplash") {
        RockSplash();
    } else if (action_ == u"NeedleAttack") {
        NeedleAttack();
    } else if (action_ == u"NeedleShot") {
        NeedleShot();
    }
    // The chooser sees the action and counter as the handler left them, and also gets waitMode_.
    ChooseBattleAction(action_, counter_, true, waitMode_);
}

void EnemyGolem::Walk() {
    if (Animate(u"移動", counter_, kWalkRate, true)) {
        BackToWait();
        return;
    }
    // At 3 frames per image, testing only an image's first frame makes each flagged image stomp
    // once, not three times.
    if (IsFirstFrameOfImage(counter_, kWalkRate) &&
        ShownFrameFlag(u"移動", counter_, kWalkRate) == 1) {
        Stomp();
    }
}

void EnemyGolem::Stomp() {
    // Direction 1 steps toward negative x; 1 - direction flips between 0 and 1.
    const double dx = GetDirection() == 1 ? -kStomp : kStomp;
    if (IsBlockedHorizontally(dx, false)) {
        SetDirection(1 - GetDirection());
        return;
    }
    const double x = GetX(), y = GetY();
    SetX(x + dx);
    double ground = GetY();
    if (FindGround(ground)) {
        SetY(ground);
    }
    // Off the ground after the step means a ledge: the old position is put back and it turns
    // round.
    if (!IsOnGround()) {
        SetX(x);
        SetY(y);
        SetDirection(1 - GetDirection());
    }
}

bool EnemyGolem::AttackImage(const char16_t* animation, int32_t& flag) {
    // A counter of 0 marks the start of an action, so it turns to face her once per attack.
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(animation, counter_, kAttackRate, true)) {
        BackToWait();
        return false;
    }
    if (!IsFirstFrameOfImage(counter_, kAttackRate)) {
        return false;
    }
    flag = ShownFrameFlag(animation, counter_, kAttackRate);
    return true;
}

void EnemyGolem::SummonRock() {
    int32_t flag = 0;
    if (!AttackImage(u"攻撃1", flag) || flag != 1) {
        return;
    }
    double x = 0.0, y = 0.0;
    HeroinePosition(x, y);
    // Her height is not used: the wall rises at her x on the golem's own level and depth.
    Effects::AddAt(RefObj<RockWall>(new RockWall), x, GetY(), GetZ());
}

void EnemyGolem::RockSplash() {
    int32_t flag = 0;
    if (!AttackImage(u"攻撃2", flag) || flag != 1) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    // The sign mirrors the table's horizontal speeds for direction 1.
    const double sign = GetDirection() == 1 ? -1.0 : 1.0;
    for (const RockSpeed& speed : kRockSpeeds) {
        RockShot* rock = Effects::AddAt(RefObj<RockShot>(new RockShot), x, y, GetZ());
        rock->SetDirection(GetDirection());
        rock->vx = speed.vx * sign;
        rock->vy = speed.vy;
    }
    PlaySoundOnce(SETable.Get(u"bomb1"));
}

// The throw sound plays at the attack's start; the hit area is registered only on the first frame
// of the image flagged 1.
void EnemyGolem::NeedleAttack() {
    if (counter_ == 0) {
        PlaySoundOnce(SETable.Get(u"throw2"));
    }
    int32_t flag = 0;
    if (AttackImage(u"攻撃3", flag) && flag == 1) {
        RegisterHitArea(kHitAttackRects);
    }
}

void EnemyGolem::NeedleShot() {
    int32_t flag = 0;
    if (!AttackImage(u"攻撃3", flag)) {
        return;
    }
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    // With no pool factory no needles are made, but the sound below still plays.
    if (flag == 1 && pools) {
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kBody, x, y);
        for (const double degrees : kNeedleDegrees) {
            RockNeedle* needle = Effects::AddAt(pools->New<RockNeedle>(), x, y, GetZ());
            needle->SetAngle(degrees * kDegree);
        }
    }
    // AttackImage is true on every image's first frame, so this sound plays once per image of the
    // animation.
    PlaySoundOnce(SETable.Get(u"charge_attack"));
}

// stepCounter_ restarts on the first call, and the step is done on the second call.
void EnemyGolem::DammageStep(bool first, bool& done) {
    if (first) {
        stepCounter_ = 0;
        for (const char16_t* name : kInterruptible) {
            if (action_ == name) {
                action_ = u"Dammage";
                break;
            }
        }
    }
    ++stepCounter_;
    done = stepCounter_ >= kDammageFrames;
}

void EnemyGolem::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"ダメージ", 0);
    done = BlinkingDeathStep(first, stepCounter_, bossMode_ ? kBossDeadFrames : kDeadFrames);
    // Only an ordinary golem is removed at once; a boss stays for AfterDeadStep.
    removeAtOnce = !bossMode_;
}

void EnemyGolem::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    // The empty image name hides the body while the count runs.
    SetImage(u"", 0);
    ++stepCounter_;
    // Equality starts the script on exactly one frame, 120 calls after the first.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_ゴーレム", u"*ボスを倒した");
    }
}
