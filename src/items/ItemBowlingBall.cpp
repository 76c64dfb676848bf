/*
 * Registers the bowling ball's behaviour and drives the thrown ball as a three-state machine. Aim
 * sets the launch velocity from the throw angle and resets the state to flying. Update animates,
 * runs Fly, Roll or the fall-out drop, and forces a fall-out after kLife frames. Fly and Roll move
 * the ball, turn it at walls and file a hit request each frame. OnHit strikes each mover once per
 * pass; hitList_ holds that pass's movers until a wall turn clears it.
 */
#include "items/ItemBowlingBall.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

void RegisterBowlingBall() {
    InstanceGenerator::Register<ItemBowlingBall>(u"ItemBowlingBall");
}

const InstanceGenerator::Registrar registrar(&RegisterBowlingBall);

const AnimationUses kBall(u"weapon", {u"ボーリングのボール"}, AnimationUses::kTouching);

constexpr double kLaunchSpeedX = 5.5;
constexpr double kLaunchSpeedY = -6.0;
constexpr double kSquatLaunchSpeedY = -1.5;
constexpr double kUpSpeed = -10.0;
constexpr double kKnockRise = 10.0;

} // namespace

void ItemBowlingBall::WeaponBowlingBall::Aim(int32_t angle, bool squatting) {
    angle_ = angle;
    const double up = squatting ? kSquatLaunchSpeedY : kLaunchSpeedY;
    // 180 throws left, 270 straight up, and 90 with no speed, so gravity alone drops it. Only the
    // sideways throws use the squat height.
    switch (angle) {
    case 180:
        SetVelocity(-kLaunchSpeedX, up);
        break;
    case 90:
        SetVelocity(0.0, 0.0);
        break;
    case 270:
        SetVelocity(0.0, kUpSpeed);
        break;
    default: // 0, and any angle no attack passes
        SetVelocity(kLaunchSpeedX, up);
        break;
    }
    animCounter_ = 0;
    state_ = kFlying;
    turned_ = false;
}

void ItemBowlingBall::WeaponBowlingBall::Update() {
    if (Animate(u"ボーリングのボール", animCounter_, 2, true)) {
        animCounter_ = 0;
    }
    switch (state_) {
    case kFlying:
        Fly();
        break;
    case kRolling:
        Roll();
        break;
    default:
        SetY(GetY() + vy_);
        vy_ += kGravity;
        LeaveIfOutOfView();
        break;
    }
    ++life_;
    // The state check keeps a ball already falling out from having its upward kick reset every
    // frame. At frame 300 it drops.
    if (life_ >= kLife && state_ != kFallingOut) {
        FallOut();
    }
}

void ItemBowlingBall::WeaponBowlingBall::Fly() {
    if (IsOutOfView()) {
        // Removed, yet it still files this frame's request.
        LeaveMap();
        RegisterHitArea();
        return;
    }
    if (IsBlockedHorizontally(vx_, true)) {
        // turned_ is set on a turn and cleared by any unblocked frame, so two blocks in a row mean
        // the ball is stuck.
        if (turned_) {
            // Wedged: blocked again right after turning.
            FallOut();
        } else {
            Reverse();
            turned_ = true;
            // Clearing the list lets the ball strike the same enemies again on the way back.
            hitList_.clear();
        }
        KnockAhead();
        RegisterHitArea();
        return;
    }
    turned_ = false;
    double x = GetX(), y = GetY();
    if (CastToSolid(vx_, vy_, x, y)) {
        SetX(x);
        SetY(y);
        if (angle_ == 0 || angle_ == 180) {
            // Only sideways throws bounce. Landing at vy 8 sends it up at 2. Landing at 3 gives
            // -0.75, which is under kRollBelow, so it starts rolling.
            vy_ *= kBounce;
            if (std::fabs(vy_) < kRollBelow) {
                state_ = kRolling;
            }
        } else {
            FallOut();
        }
        PlayEffect(u"bowling_ball");
    } else {
        SetX(GetX() + vx_);
        SetY(GetY() + vy_);
        vy_ += kGravity;
    }
    RegisterHitArea();
}

void ItemBowlingBall::WeaponBowlingBall::Roll() {
    if (IsOutOfView()) {
        LeaveMap();
        RegisterHitArea();
        return;
    }
    if (IsBlockedHorizontally(vx_, false)) {
        Reverse();
        KnockAhead();
        hitList_.clear();
        RegisterHitArea();
        return;
    }
    SetX(GetX() + vx_);
    double ground = GetY();
    if (FindGround(ground)) {
        if (GetY() > ground) {
            // Into an up-slope: back down it; the enemies of this pass stay spent.
            Reverse();
            PlayEffect(u"bowling_ball");
        }
    } else if (!IsOnGround()) {
        turned_ = false;
        vy_ = kRestartFall;
        state_ = kFlying;
    }
    RegisterHitArea();
}

void ItemBowlingBall::WeaponBowlingBall::FallOut() {
    state_ = kFallingOut;
    SetVelocity(0.0, kFallOutVy);
}

void ItemBowlingBall::WeaponBowlingBall::Reverse() {
    vx_ = -vx_;
    SetDirection(GetDirection() == 0 ? 1 : 0);
}

void ItemBowlingBall::WeaponBowlingBall::KnockAhead() {
    CommonUse::SpawnHitmark(GetX() + vx_, GetY() - kKnockRise, 0.0);
    PlayEffect(u"bowling_ball");
}

void ItemBowlingBall::WeaponBowlingBall::OnHit(const std::vector<Sprite*>& sprites,
                                               const std::vector<HitInfo>& infos,
                                               RefObj<SendValue> payload) {
    bool pass = false;
    for (size_t i = 0; i < sprites.size(); ++i) {
        auto* mover = dynamic_cast<Mover*>(sprites[i]);
        // A mover that ListOnce reports as already listed is skipped, so an enemy standing in the
        // ball is hit once per pass, not every frame.
        if (!mover || ListOnce(hitList_, mover)) {
            continue;
        }
        pass = true;
        if (mover->OnDammaged(this, ComputePower(mover))) {
            const HitInfo info = i < infos.size() ? infos[i] : HitInfo{};
            CommonUse::SpawnHitmark(info.x, info.y, info.z);
            PlayEffect(u"tarai");
        }
    }
    // One draw for the whole report.
    if (pass && GetRandomUpTo(99) < kFallOutChance) {
        FallOut();
    }
    payload.Release();
}

void ItemBowlingBall::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                         int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemBowlingBall::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<WeaponBowlingBall> ball = pools->New<WeaponBowlingBall>();
    WeaponBowlingBall* b = ball.Get();
    b->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    b->Aim(angle, HeroineActionMode(*user) == HeroineMode::kSquatAttack);
    // Every throw starts kLaunchDrop below the launch part. This is applied after Aim, so the
    // squat choice only changes the velocity.
    b->SetY(b->GetY() + WeaponBowlingBall::kLaunchDrop);
    out = ball.CopyAsBase<WeaponBase>();
}
