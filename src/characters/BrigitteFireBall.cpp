/*
 * A fire ball that Update moves through three states. It charges at the wand's head, flies in a
 * straight line set by its direction code, and vanishes at a wall, outside the view or after a
 * hit, after which it leaves the map. animCounter_ drives the animation of each state and is reset
 * at each change. Its damage depends on targetMask_: against enemies it comes from the player's
 * attack multiplier, and against others from the boss's table row read when the ball is made.
 */
#include "characters/BrigitteFireBall.h"

#include "base/Log.h"
#include "characters/Heroine.h"
#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "data/StringEnum.h"
#include "framework/EnemyServices.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "world/SimpleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

const AnimationUses kAnimations(u"brigitte", {u"ファイアボール発生", u"ファイアボール消滅"});
const AnimationUses kFlying(u"brigitte", {u"ファイアボール発射"}, AnimationUses::kTouching);

constexpr double kSpeed = 8.0;
constexpr double kBeforeWand = 0.00001;
constexpr double kScalePerLevel = 0.033;
// Weapon | ActionableInCommandMode | Mover, and Shot | ActionableInCommandMode | Mover.
constexpr int32_t kGroupWeapon = 0x848;
constexpr int32_t kGroupShot = 0x1808;
constexpr double kDrunkMultiplier = 1.2;

struct Motion {
    double dx, dy;
    double angleDegrees; // of the burst
};
// By direction code: up, right, down, left, down-right, down-left.
constexpr Motion kMotions[] = {
    {0.0, -kSpeed, -90.0}, {kSpeed, 0.0, 0.0},    {0.0, kSpeed, 90.0},
    {-kSpeed, 0.0, 180.0}, {kSpeed, kSpeed, 0.0}, {-kSpeed, kSpeed, 0.0},
};

const Motion& MotionOf(int32_t code) {
    // Codes outside the table are held to its ends: -1 moves up and 9 moves down-left.
    const auto index = static_cast<size_t>(std::clamp<int32_t>(code, 0, std::size(kMotions) - 1));
    return kMotions[index];
}

// Truncated to an int32; out-of-range values are held at the limits.
int32_t Truncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Clamping first keeps the cast within range: 3e10 gives INT32_MAX.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The power of the boss's balls: the table's attack of "BossBrigitte".
int32_t BossPower() {
    double attackPower = 0.0;
    if (!EnemyTableAttackPower(u"BossBrigitte", attackPower)) {
        LogError(u"BrigitteFireBall: 敵情報 has no BossBrigitte row; the fire ball's power is 0");
        return 0;
    }
    return Truncate(attackPower);
}

bool DrunkMagicSource() {
    if (!CommonUse::GetGameFlagDef()) {
        return false;
    }
    // The game flag definition gives the id of the flag, and the drunk bonus holds only while that
    // flag is on. With no definition loaded the bonus is off.
    const int32_t value = SpecificGameFlagDef.GetValue(u"BrigitteDrunkMagicSource", 0);
    return IsFlagOn(GameFlags, FlagInfo::getFlagID(value));
}

} // namespace

BrigitteFireBall::BrigitteFireBall() {
    SetCharacter(FindSpriteCharacter(u"brigitte"));
    if (const Heroine* player = PlayerHeroine) {
        // Balls grow with the player's level: level 10 gives a scale of 1.33.
        SetScale(1.0 + kScalePerLevel * player->GetLevel());
    }
    power_ = BossPower();
    if (Sound* sound = SETable.Get(u"fire1")) {
        PlaySoundOnce(sound);
    }
}

BrigitteFireBall::~BrigitteFireBall() = default;

int32_t BrigitteFireBall::GetSpriteGroup() const {
    // Against enemies the ball is a weapon; otherwise it is a shot.
    return targetMask_ == SpriteGroup::kEnemy ? kGroupWeapon : kGroupShot;
}

void BrigitteFireBall::Cancel() {
    Effects::RemoveFromMap(*this);
}

void BrigitteFireBall::Update() {
    switch (state_) {
    case kCharging:
        Charge();
        break;
    case kFlying:
        Fly();
        break;
    default:
        Vanish();
        break;
    }
    // Odd counters draw the ball semi-transparent, so it flickers from frame to frame in every
    // state.
    SetAlpha(animCounter_ % 2 != 0 ? 160 : 255);
}

void BrigitteFireBall::Charge() {
    if (const Sprite* wand = GetOwner()) {
        double x = 0.0, y = 0.0;
        wand->GetPartPosition(SpritePart::kHead, x, y);
        SetX(x);
        SetY(y);
        // The ball is kept slightly in front of the wand while it follows the wand's head.
        SetZ(wand->GetZ() - kBeforeWand);
    }
    // It stays charging until the appearing animation ends; without a character it is released at
    // once.
    if (GetCharacter() && !Animate(u"ファイアボール発生", animCounter_, 1, true)) {
        return;
    }
    // A ball thrown sideways flies the way the wand faces now.
    if (directionCode_ == kRight || directionCode_ == kLeft) {
        if (const Sprite* wand = GetOwner()) {
            directionCode_ = wand->GetDirection() == 1 ? kLeft : kRight;
        }
    }
    state_ = kFlying;
    animCounter_ = 0;
}

void BrigitteFireBall::Fly() {
    const Motion& motion = MotionOf(directionCode_);
    SetX(GetX() + motion.dx);
    double x = GetX();
    // X moves before Y, so a wall that blocks the sideways step is found on its own. A blocked
    // ball is set to the pushed-back x and starts vanishing without moving vertically.
    if (PushBackIfBlocked(motion.dx, x, false)) {
        SetX(x);
        StartVanishing();
        return;
    }
    SetY(GetY() + motion.dy);
    if (IsOutOfView()) {
        StartVanishing();
        return;
    }
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, targetMask_, true,
                                 std::nullopt, std::nullopt, 1.0, {});
    }
    // The flying animation loops, so its counter restarts at each end.
    if (GetCharacter() && Animate(u"ファイアボール発射", animCounter_, 1, true)) {
        animCounter_ = 0;
    }
}

void BrigitteFireBall::StartVanishing() {
    state_ = kVanishing;
    animCounter_ = 0;
}

void BrigitteFireBall::Vanish() {
    if (animCounter_ == 0) {
        // The burst is turned once, on the first vanishing frame, with degrees converted to
        // radians; down-right and down-left balls use 0 degrees.
        SetAngle(MotionOf(directionCode_).angleDegrees * std::numbers::pi / 180.0);
    }
    // Without a character the ball leaves the map on its first vanishing frame.
    if (!GetCharacter() || Animate(u"ファイアボール消滅", animCounter_, 1, true)) {
        Effects::RemoveFromMap(*this);
    }
}

int32_t BrigitteFireBall::Damage() const {
    if (targetMask_ != SpriteGroup::kEnemy) {
        return power_;
    }
    const Heroine* player = PlayerHeroine;
    // For example, a multiplier of 7.9 gives 7 / 2 = 3, and 3 again when drunk (3.6 truncated);
    // the result is never below 1.
    int32_t damage = player ? Truncate(player->GetAttackMultiplier()) / 2 : 0;
    if (DrunkMagicSource()) {
        damage = Truncate(damage * kDrunkMultiplier);
    }
    return std::max(damage, 1);
}

void BrigitteFireBall::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                             RefObj<SendValue> payload) {
    payload.Release();
    if (sprites.empty()) {
        return;
    }
    // Only the first sprite hit is damaged, and only when it is a Mover; the ball starts vanishing
    // after any non-empty hit.
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        target->OnDammaged(this, Damage());
    }
    StartVanishing();
}
