/*
 * Runs the water girl boss as a string-keyed state machine. action_ names the current action;
 * MoveStep dispatches on it each frame and then calls ChooseBattleAction. SetAction switches
 * actions and also zeroes actionCounter_, which each action uses both as its animation counter and
 * to detect its first frame. Per-image frame flags drive her motion, her guarding and her hit
 * areas, so the timing lives in the animation data. A bubble generator is attached when she opens,
 * and the attack bubbles keep a pointer back to her so her death can pop them.
 */
#include "enemies/EnemyWaterGirl.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "enemies/EnemyWaterGirlBubbleGenerator.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "script/TFCommandMoverCommon.h"
#include "world/SimpleEffect.h"

#include <numbers>

namespace {

void RegisterWaterGirl() {
    InstanceGenerator::Register<EnemyWaterGirl>(u"EnemyWaterGirl", &EnemyWaterGirl::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterWaterGirl);

// Weapons strike her in every picture she shows.
const AnimationUses kAnimations(u"krista",
                                {u"立ち", u"移動", u"泡攻撃", u"体当たり", u"ジャンプ体当たり",
                                 u"ジャンプ体当たり_着地", u"ダメージ"},
                                AnimationUses::kTouching);
const BattleActions kActions(u"EnemyWaterGirl",
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Bubble_Attack",
                              u"Body_Attack", u"Jumping_Body_Attack",
                              u"Jumping_Body_Attack_Landing", u"Down"},
                             {u"Stand"});
const FrameFlagNeeds kBubbleThrow(u"krista", u"泡攻撃", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kLeapFlight(u"krista", u"ジャンプ体当たり", FrameFlagNeed::kAnyImage, 1);
const ScriptUses kDefeatScript(u"ボス_クリスタ", u"*クリスタを倒した", ScriptUse::kPlayer);

constexpr int32_t kFramesPerImage = 2;
constexpr int32_t kOpeningFramesPerImage = 8;
constexpr int32_t kStandFramesPerImage = 5;
constexpr int32_t kLandingFramesPerImage = 3;
constexpr int32_t kHurtFramesPerImage = 4;
constexpr int32_t kDeathFramesPerImage = 5;
constexpr int32_t kPartCount = 7;

void PlayBubble() {
    PlaySoundOnce(SETable.Get(u"bubble"));
}

double Radians(int32_t degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

EnemyWaterGirl::EnemyWaterGirl() {
    SetCharacter(FindSpriteCharacter(u"krista"));
    SetDirection(1);
}

RefObj<InstanceGenerator> EnemyWaterGirl::Create(RefObj<SendValue> value) {
    auto* girl = new EnemyWaterGirl;
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const ThreeTypesHolder* mode = FindParam(info->params, u"mode");
        // Any other mode, or none, leaves action_ empty. OpeningStep then never finishes, and she
        // stays unhittable in her standing loop.
        if (mode && mode->GetString() == u"battle") {
            girl->action_ = u"BattleStart";
        }
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(girl));
}

bool EnemyWaterGirl::OnDammaged(Sprite* attacker, int32_t power) {
    // A guarded blow returns false before the base class sees it, so no damage or reaction
    // follows.
    if (guarded_) {
        return false;
    }
    return EnemyBase::OnDammaged(attacker, power);
}

void EnemyWaterGirl::OpeningStep(bool first, bool& done) {
    if (first) {
        actionCounter_ = 0;
        if (MapBase* map = CurrentMap.Get()) {
            // The generator is added only on the first opening frame.
            map->AddSprite(RefObj<Sprite>(new EnemyWaterGirlBubbleGenerator(this)));
        }
    }
    SetHittable(false);
    // Opening finishes only when a stand loop completes, so a battle starts at the end of her
    // first full loop, not at once.
    if (AnimateLoop(u"立ち", actionCounter_, kOpeningFramesPerImage) && action_ == u"BattleStart") {
        action_ = u"Stand";
        SetHittable(true);
        done = true;
    }
}

void EnemyWaterGirl::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
        SetAngle(0.0);
    }
    // guarded_ is cleared every frame and set again only on the guarding frames of the current
    // action, so it holds only while those flagged images show.
    guarded_ = false;
    if (action_ == u"Stand") {
        AnimateLoop(u"立ち", actionCounter_, kStandFramesPerImage);
    } else if (action_ == u"Move_Forward") {
        Walk(kWalkSpeed);
    } else if (action_ == u"Move_Back") {
        Walk(-kWalkSpeed);
    } else if (action_ == u"Bubble_Attack") {
        ThrowBubbles();
    } else if (action_ == u"Body_Attack") {
        Charge();
    } else if (action_ == u"Jumping_Body_Attack") {
        Leap();
    } else if (action_ == u"Jumping_Body_Attack_Landing") {
        Landing();
    } else if (action_ == u"Down") {
        Downed();
    }
    ChooseBattleAction(action_, actionCounter_, false);
}

int32_t EnemyWaterGirl::Flag(const char16_t* animation) const {
    // Two frames per image is used for every animation, the same rate that each caller animates
    // at.
    return ShownFrameFlag(animation, actionCounter_, kFramesPerImage);
}

void EnemyWaterGirl::BlockedMoving() {
    // For example, x 100 with vx_ 6 becomes 106. If that is blocked, x takes the pushed-back
    // position and vx_ becomes 0, so later frames stop moving.
    SetX(GetX() + vx_);
    double x = GetX();
    if (PushBackIfBlocked(vx_, x, true)) {
        SetX(x);
        vx_ = 0.0;
    }
}

void EnemyWaterGirl::SpeedTowardHeroine(double speed) {
    FaceHeroine();
    // Facing direction 1 with speed 5 gives vx_ -5. Walk(-kWalkSpeed) therefore gives +5, moving
    // her away while she still faces the heroine.
    vx_ = GetDirection() == 1 ? -speed : speed;
}

void EnemyWaterGirl::RequestHeroineHit() {
    RegisterHitArea(kHitAttackRects);
}

void EnemyWaterGirl::Walk(double speed) {
    // The speed is set only on the action's first frame; later frames reuse vx_.
    if (actionCounter_ == 0) {
        // Walking back keeps her facing the heroine.
        SpeedTowardHeroine(speed);
    }
    if (Animate(u"移動", actionCounter_, kFramesPerImage, true)) {
        SetAction(u"Stand");
        return;
    }
    // She moves, and is guarded, only on images flagged 1.
    if (Flag(u"移動") == 1) {
        guarded_ = true;
        BlockedMoving();
    }
}

void EnemyWaterGirl::ThrowBubbles() {
    if (actionCounter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"泡攻撃", actionCounter_, kFramesPerImage, true)) {
        SetAction(u"Stand");
        return;
    }
    // A bubble is thrown on every frame that shows a flagged image, not once per image.
    if (Flag(u"泡攻撃") != 1) {
        return;
    }
    RefObj<EnemyWaterGirlAttackBubble1> bubble =
        Effects::TakeFromPool<EnemyWaterGirlAttackBubble1>();
    EnemyWaterGirlAttackBubble1* b = bubble.Get();
    MapBase* map = CurrentMap.Get();
    // Without a pooled bubble or a map, this frame throws nothing.
    if (!b || !map) {
        return;
    }
    // Facing direction 1 the angle is 135 plus a random amount, otherwise 45 minus one, so the two
    // spreads mirror each other. A random 30 gives 165 or 15 degrees: both point to her facing
    // side, level or slightly downward, since y grows downward.
    const int32_t degrees = GetDirection() == 1 ? 135 + GetRandomUpTo(45) : 45 - GetRandomUpTo(45);
    b->SetGirl(this);
    // Aimed at the heroine, the bubble deals the girl's power.
    b->Launch(Radians(degrees), SpriteGroup::kHeroine);
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    b->SetX(x);
    b->SetY(y);
    b->SetZ(GetZ());
    map->AddSprite(bubble.CopyAsBase<Sprite>());
    PlayBubble();
}

void EnemyWaterGirl::LeaveStandingBubble() {
    RefObj<EnemyWaterGirlAttackBubble2> bubble =
        Effects::TakeFromPool<EnemyWaterGirlAttackBubble2>();
    EnemyWaterGirlAttackBubble2* b = bubble.Get();
    MapBase* map = CurrentMap.Get();
    if (!b || !map) {
        return;
    }
    b->SetGirl(this);
    double x = 0.0, y = 0.0;
    // The bubble appears at one of her body parts, chosen at random.
    GetPartPosition(GetRandomUpTo(kPartCount - 1), x, y);
    b->SetX(x);
    b->SetY(y);
    b->SetZ(GetZ());
    map->AddSprite(bubble.CopyAsBase<Sprite>());
}

void EnemyWaterGirl::Charge() {
    if (actionCounter_ == 0) {
        SpeedTowardHeroine(kChargeSpeed);
        PlayBubble();
    }
    if (Animate(u"体当たり", actionCounter_, kFramesPerImage, true)) {
        SetAction(u"Stand");
        return;
    }
    // Flag 1 pushes her forward and speeds her up: 6, 6.4, 6.8. Once a wall has zeroed vx_, the
    // gain no longer applies. Flag 2 brakes her, from 6.8 to 6.12 to 5.508. Flag 3 guards her
    // without moving her.
    switch (Flag(u"体当たり")) {
    case 1:
        BlockedMoving();
        if (vx_ != 0.0) {
            vx_ += vx_ > 0.0 ? kChargeGain : -kChargeGain;
        }
        // Each flag-1 frame leaves a standing bubble and registers her body's attack area.
        LeaveStandingBubble();
        RequestHeroineHit();
        break;
    case 2:
        BlockedMoving();
        vx_ *= kChargeBrake;
        break;
    case 3:
        guarded_ = true;
        break;
    default:
        break;
    }
}

void EnemyWaterGirl::Leap() {
    if (actionCounter_ == 0) {
        SpeedTowardHeroine(kLeapSpeedX);
        vy_ = kLeapSpeedY;
        PlayBubble();
    }
    if (Animate(u"ジャンプ体当たり", actionCounter_, kFramesPerImage, true)) {
        SetAction(u"Stand");
        return;
    }
    const int32_t flag = Flag(u"ジャンプ体当たり");
    // Guarded frames of the leap hold her where she is.
    if (flag == 3) {
        guarded_ = true;
        return;
    }
    if (flag != 1) {
        return;
    }
    // A wall ahead cancels horizontal motion for this frame only; vx_ itself is kept.
    const double dx = IsBlockedHorizontally(vx_, false) ? 0.0 : vx_;
    LeaveStandingBubble();
    RequestHeroineHit();
    double x = GetX(), y = GetY();
    // On reaching solid ground she snaps to the cast position and switches to landing. Otherwise
    // she moves freely while gravity adds 1 on each flagged frame: vy_ goes -10, -9 and so on, so
    // she rises for ten flagged frames and then falls.
    if (CastToSolid(dx, vy_, x, y)) {
        SetX(x);
        SetY(y);
        SetAction(u"Jumping_Body_Attack_Landing");
        return;
    }
    SetX(GetX() + dx);
    SetY(GetY() + vy_);
    vy_ += kLeapFall;
}

void EnemyWaterGirl::Landing() {
    if (Animate(u"ジャンプ体当たり_着地", actionCounter_, kLandingFramesPerImage, true)) {
        SetAction(u"Stand");
    }
}

void EnemyWaterGirl::Downed() {
    SetImage(u"ダメージ", 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // While downed she drifts with vx_ and falls with gravity 0.75 a frame. A wall stops her
    // horizontally, and she stands once the cast along her motion finds solid ground.
    vy_ += kDownFall;
    double x = GetX();
    if (PushBackIfBlocked(vx_, x, true)) {
        SetX(x);
        vx_ = 0.0;
    }
    double landX = 0.0, landY = 0.0;
    if (CastToSolid(vx_, vy_, landX, landY)) {
        SetAction(u"Stand");
    }
}

void EnemyWaterGirl::DammageStep(bool first, bool& done) {
    if (first) {
        stepCounter_ = 0;
    }
    // Hurt and down use stepCounter_, which leaves actionCounter_ as it was.
    done = Animate(u"ダメージ", stepCounter_, kHurtFramesPerImage, true);
}

void EnemyWaterGirl::DownStep(bool first) {
    if (first) {
        stepCounter_ = 0;
    }
    AnimateHold(u"ダメージ", stepCounter_, kHurtFramesPerImage);
}

void EnemyWaterGirl::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        actionCounter_ = 0;
        // Clearing bubblesAlive_ makes GirlsBubblesAlive false for her bubbles, so they pop
        // instead of hitting.
        bubblesAlive_ = false;
    }
    done = Animate(u"ダメージ", actionCounter_, kDeathFramesPerImage, true);
    // She stays on the map after the death animation so that AfterDeadStep runs.
    removeAtOnce = false;
}

void EnemyWaterGirl::AfterDeadStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    SetImage(u"ダメージ", 0);
    ++actionCounter_;
    // actionCounter_ only grows here, so the script can start once, on frame 120. Without a player
    // heroine, or when the heroine is not scripted, nothing starts.
    if (actionCounter_ != kDefeatScriptFrame || !PlayerHeroine) {
        return;
    }
    if (TFCommandMoverCommon* player = AsScripted(&HeroineSprite(*PlayerHeroine))) {
        player->StartEvent(u"ボス_クリスタ", u"*クリスタを倒した");
    }
}
