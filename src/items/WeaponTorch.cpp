/*
 * Implements the thrown torch and its fire. Launch stores the angle, the power and the upward
 * speed. Each Update moves the torch sideways, then vertically, and it ignites on a sideways
 * block, on a solid met along its step, or on an enemy hit; below the map it leaves without fire.
 * Ignite replaces the torch with a TorchFire carrying kSpread, and each fire whose counter is 1
 * kindles one more with one less spread, kSpacing ahead in its facing. A registrar lets only an
 * exact TorchFire burn the wood branch.
 */
#include "items/WeaponTorch.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "world/EffectHitmark.h"
#include "world/FacilityWoodBrunch.h"
#include "world/SimpleEffect.h"

#include <typeinfo>

namespace {

const AnimationUses kTorch(u"weapon", {u"松明", u"松明_発火"}, AnimationUses::kTouching);

constexpr int32_t kFacingLeft = 1;

bool IsTorchFire(const Sprite& attacker) {
    // The typeid comparison matches only the exact type, so a class derived from TorchFire would
    // not pass, as it would with a dynamic_cast.
    return typeid(attacker) == typeid(WeaponTorch::TorchFire);
}

// Only the torch's fire burns the branch.
void InstallTorchFireTest() {
    FacilityWoodBrunch::InstallTorchFireTest(&IsTorchFire);
}

const InstanceGenerator::Registrar registrar(&InstallTorchFireTest);

} // namespace

WeaponTorch::WeaponTorch() {
    PlayEffect(u"throw2");
}

void WeaponTorch::Launch(int32_t angle, int32_t power, bool squat) {
    angle_ = angle;
    power_ = power;
    // Only the vertical speed is stored; the sideways speed is worked out from the facing on every
    // frame.
    vy_ = squat ? kSquatSpeedY : kSpeedY;
}

void WeaponTorch::Update() {
    if (Animate(u"松明", counter_, 1, true)) {
        counter_ = 0;
    }
    // Only a throw straight up or down has no sideways speed; any other angle runs as a
    // sideways one, toward the side it faces.
    double dx = 0.0;
    // For example, at angle 0 or 180 while facing left, dx is -kSpeedX. At 90 or 270, dx is 0 and
    // the torch only rises and falls.
    if (angle_ != 90 && angle_ != 270) {
        dx = GetDirection() == kFacingLeft ? -kSpeedX : kSpeedX;
    }
    SetX(GetX() + dx);
    // The sideways move is tested before the vertical step is applied. A torch that meets a wall
    // therefore ignites there without falling that frame.
    if (IsBlockedHorizontally(dx, true)) {
        Ignite();
        return;
    }
    SetY(GetY() + vy_);
    double x = GetX(), y = GetY();
    // CastToSolid can move x and y back to the contact point. The torch is placed there before
    // igniting, so the fire starts on the surface.
    if (CastToSolid(dx, vy_, x, y)) {
        SetX(x);
        SetY(y);
        Ignite();
        return;
    }
    // Nothing below the map stops it: over a drop it would fall for good.
    const MapBase* map = CurrentMap.Get();
    if (map && GetY() > map->GetMapData().pixelHeight) {
        LeaveMap();
        return;
    }
    // Gravity is added after the step, so the first frame moves by the launch speed unchanged.
    vy_ += kGravity;
    // The hit request is made last each frame, and a reported enemy ignites the torch through
    // OnHit.
    RegisterHitArea();
}

void WeaponTorch::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                        RefObj<SendValue> payload) {
    if (!sprites.empty()) {
        Ignite();
        // The hit mark goes at the first reported contact, or at a default HitInfo when no info
        // came with the sprites.
        const HitInfo info = infos.empty() ? HitInfo{} : infos.front();
        CommonUse::SpawnHitmark(info.x, info.y, info.z);
    }
    payload.Release();
}

void WeaponTorch::Ignite() {
    // The torch is removed first, and the fire takes its place, depth and facing. An empty pool
    // yields no fire, and the torch is simply gone.
    LeaveMap();
    RefObj<TorchFire> fire = Effects::TakeFromPool<TorchFire>();
    if (TorchFire* flame = fire.Get()) {
        flame->Kindle(kSpread, angle_, power_);
        flame->SetX(GetX());
        flame->SetY(GetY());
        flame->SetZ(GetZ());
        flame->SetDirection(GetDirection());
        Effects::AddToMap(fire.CopyAsBase<Sprite>());
    }
}

WeaponTorch::TorchFire::TorchFire() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
}

void WeaponTorch::TorchFire::Kindle(int32_t spread, int32_t angle, int32_t power) {
    spread_ = spread;
    angle_ = angle;
    power_ = power;
}

void WeaponTorch::TorchFire::Update() {
    SetImage(u"松明_発火", static_cast<uint32_t>(counter_));
    // A fire inside a wall neither spreads nor falls: the chain ends there.
    if (!IsBlockedHorizontally(0.0, false)) {
        // A fire spawns only while its counter is 1, so each fire makes at most one successor. The
        // spread drops by one each time: a spread of 3 yields three more fires after the first.
        if (counter_ == 1 && spread_ > 0) {
            RefObj<TorchFire> next = Effects::TakeFromPool<TorchFire>();
            if (TorchFire* flame = next.Get()) {
                flame->Kindle(spread_ - 1, angle_, power_);
                flame->SetX(GetDirection() == kFacingLeft ? GetX() - kSpacing : GetX() + kSpacing);
                flame->SetY(GetY());
                flame->SetZ(GetZ());
                flame->SetDirection(GetDirection());
                Effects::AddToMap(next.CopyAsBase<Sprite>());
            }
        }
        double y = GetY();
        // The fire snaps to any ground that is found; otherwise, when it is not on the ground, it
        // falls by kFall each frame.
        if (FindGround(y)) {
            SetY(y);
        } else if (!IsOnGround()) {
            SetY(GetY() + kFall);
        }
    }
    ++counter_;
    // The end is tested after the counter is incremented, and the fire removes itself before
    // making any further hit request.
    if (IsAnimationEnd(u"松明_発火", static_cast<uint32_t>(counter_))) {
        Effects::RemoveFromMap(*this);
        return;
    }
    // hitsLeft_ counts hit reports. Once it reaches 0 the fire stops asking for hits but stays on
    // the map to burn out and spread.
    if (hitsLeft_ > 0) {
        if (HitChecker* checker = CommonUse::GetHitChecker()) {
            checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy,
                                     false, std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
        }
    }
}

void WeaponTorch::TorchFire::OnHit(const std::vector<Sprite*>& sprites,
                                   const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    if (!sprites.empty()) {
        // There is one decrement per report, however many enemies it lists. StrikeEachOnce deals
        // the stored power once to each distinct Mover.
        --hitsLeft_;
        StrikeEachOnce(this, sprites, infos, [this](Mover*) { return power_; });
    }
    payload.Release();
}
