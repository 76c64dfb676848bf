/*
 * Registers the gargoyle girl with the instance generator at start-up and drives her each frame
 * through the opening, battle, damage and death steps. Create reads the generator's parameters.
 * OpeningStep keeps her still until ReceiveShortCommand or "battle_mode" sets action_. MoveStep
 * runs one behaviour per frame, chosen by action_, and then passes action_ and counter_ to
 * ChooseBattleAction. counter_ is the frame counter shared by all behaviours; every restart sets
 * it back to 0. speedX_ and speedY_ carry the dash velocity from Claw into ClawEnd, so ClawEnd
 * must follow Claw.
 */
#include "enemies/EnemyGurgoyle.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/EnemyGurgoyleShots.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "script/TFCommandMoverCommon.h"

#include <cmath>

namespace {

// The registrar below calls this during static initialization, so the class name can be created
// before any map builds one.
void RegisterGurgoyle() {
    InstanceGenerator::Register<EnemyGurgoyle>(u"EnemyGurgoyle", &EnemyGurgoyle::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterGurgoyle);

const AnimationUses kShown(u"gloria",
                           {u"壁つかまり", u"前進", u"後退", u"爪攻撃1", u"石化ブレス", u"ダメージ",
                            u"やられた", u"爪攻撃エフェクト", u"石化エフェクト", u"石片"});
const AnimationUses kTouching(u"gloria", {u"爪攻撃2", u"吐息"}, AnimationUses::kTouching);
// The dash aims on a flag-1 image and flies on flag-2 ones, the last of which holds.
const FrameFlagNeeds kDashAim(u"gloria", u"爪攻撃1", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kDashHold(u"gloria", u"爪攻撃1", FrameFlagNeed::kLastImage, 2);
// Breath places a RockBreath on the first frame of each image flagged 1, and RockBreath fades once
// its animation shows flag 3.
const FrameFlagNeeds kBreathOut(u"gloria", u"石化ブレス", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kBreathFade(u"gloria", u"吐息", FrameFlagNeed::kLastImage, 3);
const BattleActions kActions(u"EnemyGurgoyle", {u"Wait", u"Move_Forward", u"Move_Back",
                                                u"Claw_Attack", u"Claw_Attack_End", u"Rock_Breath",
                                                u"Dammage", u"War_Readiness", u"Talk_Mode"});
const ScriptUses kDefeatScript(u"ボス_ガーゴイル", u"*ガーゴイルを倒した", ScriptUse::kPlayer);

// Pixels she rises per frame while the claw animation shows flag 0.
constexpr double kClimb = 4.0;
// ClawEnd multiplies her speed by this every frame, so a dash speed of 12 drops to 10.8, then
// 9.72, and so on.
constexpr double kGlide = 0.9;
constexpr int32_t kDammageFrames = 4;

// An attack under way resumes after a hit; anything else turns into "Dammage".
const char16_t* const kResumedAfterHit[] = {u"Claw_Attack", u"Claw_Attack_End", u"Rock_Breath"};

} // namespace

EnemyGurgoyle::EnemyGurgoyle() {
    SetCharacter(FindSpriteCharacter(u"gloria"));
}

// The direction is left (1) unless the parameter is exactly "right". Any non-empty "battle_mode"
// sets "Battle", so the first OpeningStep ends the opening at once.
RefObj<InstanceGenerator> EnemyGurgoyle::Create(RefObj<SendValue> value) {
    auto* gurgoyle = new EnemyGurgoyle;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const ThreeTypesHolder* direction = FindParam(info->params, u"direction");
        gurgoyle->SetDirection(direction && direction->GetString() == u"right" ? 0 : 1);
        const ThreeTypesHolder* battle = FindParam(info->params, u"battle_mode");
        if (battle && !battle->GetString().empty()) {
            gurgoyle->action_ = u"Battle";
        }
    }
    gurgoyle->SetY(kBelowGenerator);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(gurgoyle));
}

// The command replaces action_ and is read on the next OpeningStep, so it only matters during the
// opening.
void EnemyGurgoyle::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command == u"War_Readiness" || command == u"Talk_Mode") {
        action_ = command;
    }
}

// Only the "Battle" branch sets done. Clinging and talking make her unhittable, while
// "War_Readiness" trembles in place until the story switches her to battle.
void EnemyGurgoyle::OpeningStep(bool first, bool& done) {
    if (first) {
        counter_ = 0;
    }
    if (action_.empty()) {
        SetImage(u"壁つかまり", 0);
        SetHittable(false);
    } else if (action_ == u"Talk_Mode") {
        SetImage(u"前進", 0);
        SetHittable(false);
    } else if (action_ == u"War_Readiness") {
        // counter_ flips between 0 and 1, so her Y moves +3, then -3, and so on, and never drifts.
        SetY(GetY() + (counter_ == 0 ? kTremble : -kTremble));
        counter_ = counter_ == 0 ? 1 : 0;
    } else if (action_ == u"Battle") {
        SetImage(u"前進", 0);
        action_ = u"Wait";
        done = true;
    }
}

void EnemyGurgoyle::BackToWait() {
    action_ = u"Wait";
    counter_ = 0;
}

// The behaviour runs before ChooseBattleAction, so a behaviour that ended with BackToWait hands it
// "Wait" with counter 0 on that same frame.
void EnemyGurgoyle::MoveStep(bool first) {
    if (first) {
        counter_ = 0;
    }
    if (action_ == u"Wait") {
        Wait();
    } else if (action_ == u"Move_Forward") {
        Dash(u"前進", 1.0);
    } else if (action_ == u"Move_Back") {
        Dash(u"後退", -1.0);
    } else if (action_ == u"Claw_Attack") {
        Claw();
    } else if (action_ == u"Claw_Attack_End") {
        ClawEnd();
    } else if (action_ == u"Rock_Breath") {
        Breath();
    }
    ChooseBattleAction(action_, counter_, false);
}

// She rises 1 pixel per frame while her Y is greater than the heroine's Y minus 64. For example,
// with the heroine at y 300 she stops at 236.
void EnemyGurgoyle::Wait() {
    AnimateLoop(u"前進", counter_, 5);
    double x = 0.0, y = 0.0;
    HeroinePosition(x, y);
    // She rises until she hovers at least 64 pixels above the heroine.
    if (GetY() > y - kHoverAbove) {
        SetY(GetY() - 1.0);
    }
}

// Direction and speed are fixed on the first frame only. forward -1 reverses the 12-pixel step, so
// "Move_Back" carries her away from the heroine. When the animation ends she returns to "Wait".
void EnemyGurgoyle::Dash(const char16_t* animation, double forward) {
    if (counter_ == 0) {
        FaceHeroine();
        speedX_ = (GetDirection() == 0 ? kDashSpeed : -kDashSpeed) * forward;
    }
    SetX(GetX() + speedX_);
    if (Animate(animation, counter_, 2, true)) {
        BackToWait();
    }
}

// The flag of the shown image decides the phase. Flag 0 climbs, the first frame of a flag-1 image
// aims, and flags 1 and 2 fly along the aimed vector. For example, with the target 120 to the
// right and 160 below, the step is (7.2, 9.6) at speed 12. The dash ends within 64 pixels of the
// aimed point, not of the heroine's current position.
void EnemyGurgoyle::Claw() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    AnimateHold(u"爪攻撃1", counter_, 2);
    const int32_t flag = ShownFrameFlag(u"爪攻撃1", counter_, 2);
    if (flag == 0) {
        SetY(GetY() - kClimb);
        return;
    }
    if (flag == 1 && IsFirstFrameOfImage(counter_, 2)) {
        // The aim is taken once, where she stands now.
        FaceHeroine();
        HeroinePosition(targetX_, targetY_);
        const double angle = std::atan2(targetY_ - GetY(), targetX_ - GetX());
        speedX_ = kDashSpeed * std::cos(angle);
        speedY_ = kDashSpeed * std::sin(angle);
    }
    if (flag != 1 && flag != 2) {
        return;
    }
    SetX(GetX() + speedX_);
    SetY(GetY() + speedY_);
    if (std::hypot(targetX_ - GetX(), targetY_ - GetY()) <= kDashEnd) {
        action_ = u"Claw_Attack_End";
        counter_ = 0;
    }
}

// The effect is placed only on the first frame and given her as owner, so it follows her. The
// speed decays by kGlide each frame. Hit rectangles exist only while the animation shows flag 1.
void EnemyGurgoyle::ClawEnd() {
    if (counter_ == 0) {
        GurgoyleShots::Place<CrawAttackEffect>(GetX(), GetY(), GetZ())->SetOwner(this);
    }
    SetX(GetX() + speedX_);
    SetY(GetY() + speedY_);
    speedX_ *= kGlide;
    speedY_ *= kGlide;
    if (Animate(u"爪攻撃2", counter_, 2, true)) {
        BackToWait();
        return;
    }
    if (ShownFrameFlag(u"爪攻撃2", counter_, 2) == 1) {
        RegisterHitArea(kHitAttackRects);
    }
}

// The end of the animation is checked first, so no breath is placed on the frame she returns to
// "Wait". Each flag-1 image places one RockBreath at her head, facing her direction.
void EnemyGurgoyle::Breath() {
    if (counter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"石化ブレス", counter_, 4, true)) {
        BackToWait();
        return;
    }
    if (!IsFirstFrameOfImage(counter_, 4) || ShownFrameFlag(u"石化ブレス", counter_, 4) != 1) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kHead, x, y);
    GurgoyleShots::Place<RockBreath>(x, y, GetZ())->SetDirection(GetDirection());
}

// Once the damage image has been held for kDammageFrames, an attack listed in kResumedAfterHit
// keeps both action_ and counter_ and continues where it stopped. Any other action becomes
// "Dammage" with counter 0.
void EnemyGurgoyle::DammageStep(bool first, bool& done) {
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
    if (!done) {
        return;
    }
    for (const char16_t* resumed : kResumedAfterHit) {
        if (action_ == resumed) {
            return;
        }
    }
    action_ = u"Dammage";
    counter_ = 0;
}

// done follows the end of the defeat animation at 10 frames per image. removeAtOnce is always
// false here.
void EnemyGurgoyle::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        counter_ = 0;
    }
    done = Animate(u"やられた", counter_, 10, true);
    removeAtOnce = false;
}

// The event starts only on the frame the counter equals kDefeatScriptFrame (120), and only if
// there is a player heroine whose sprite is scripted.
void EnemyGurgoyle::AfterDeadStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    ++stepCounter_;
    if (stepCounter_ != kDefeatScriptFrame || !PlayerHeroine) {
        return;
    }
    if (TFCommandMoverCommon* player = AsScripted(&HeroineSprite(*PlayerHeroine))) {
        player->StartEvent(u"ボス_ガーゴイル", u"*ガーゴイルを倒した");
    }
}
