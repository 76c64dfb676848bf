/*
 * Throws a water balloon in a lob and splashes it. The balloon flies along its arc, and on meeting
 * a wall or a sprite it leaves the map and bursts; the first sprite it hits takes damage 1. The
 * burst takes a splash from the effect pool at the balloon's position. The splash plays its water
 * animation once, and on each frame where PlayOnce returns false it requests a hit check against
 * enemies, damaging each distinct sprite it touches.
 */
#include "items/ItemWaterBalloon.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"
#include "world/SimpleEffect.h"

#include <algorithm>

namespace {

void RegisterWaterBalloon() {
    InstanceGenerator::Register<ItemWaterBalloon>(u"ItemWaterBalloon");
}

const InstanceGenerator::Registrar registrar(&RegisterWaterBalloon);

const AnimationUses kBalloon(u"weapon", {u"水風船", u"水風船_水"}, AnimationUses::kTouching);

} // namespace

// The lob speeds are fixed per class and handed to LobbedEntity.
ItemWaterBalloon::WaterBalloonEntity::WaterBalloonEntity() : LobbedEntity(kSpeedX, kSpeedY) {
    PlayEffect(u"throw2");
}

void ItemWaterBalloon::WaterBalloonEntity::Update() {
    Fly(u"水風船", 3);
    if (LeaveIfOutOfView()) {
        return;
    }
    // Leaves before bursting, so the splash takes its place at the same spot.
    if (IsInWall()) {
        LeaveMap();
        Burst();
        return;
    }
    RegisterHitArea();
}

void ItemWaterBalloon::WaterBalloonEntity::OnHit(const std::vector<Sprite*>& sprites,
                                                 const std::vector<HitInfo>&,
                                                 RefObj<SendValue> payload) {
    if (!sprites.empty()) {
        // Only the first sprite listed is damaged by the balloon; the others take nothing from it.
        if (auto* mover = dynamic_cast<Mover*>(sprites.front())) {
            mover->OnDammaged(this, 1);
        }
        LeaveMap();
        Burst();
    }
    // The payload is released whether or not anything was hit.
    payload.Release();
}

void ItemWaterBalloon::WaterBalloonEntity::Burst() {
    // If the pool yields nothing, no splash appears.
    RefObj<WaterBalloonSplash> splash = Effects::TakeFromPool<WaterBalloonSplash>();
    if (WaterBalloonSplash* water = splash.Get()) {
        water->SetX(GetX());
        water->SetY(GetY());
        Effects::AddToMap(splash.CopyAsBase<Sprite>());
    }
}

ItemWaterBalloon::WaterBalloonSplash::WaterBalloonSplash() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
    SetAlpha(kAlpha);
}

void ItemWaterBalloon::WaterBalloonSplash::Update() {
    // When PlayOnce returns true, the frame ends with no hit check.
    if (Effects::PlayOnce(*this, u"水風船_水", counter_, 2)) {
        return;
    }
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // The same rectangles are used on both sides, against the enemy group only, with an empty
        // payload.
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, false,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemWaterBalloon::WaterBalloonSplash::OnHit(const std::vector<Sprite*>& sprites,
                                                 const std::vector<HitInfo>&,
                                                 RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        // One wetting for a sprite in two of the checker's cells.
        if (IsListedBefore(sprites, i)) {
            continue;
        }
        if (auto* mover = dynamic_cast<Mover*>(sprites[i])) {
            mover->OnDammaged(this, 1);
        }
    }
    payload.Release();
}

void ItemWaterBalloon::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user,
                                          int32_t launchPart, int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemWaterBalloon::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<WaterBalloonEntity> balloon = pools->New<WaterBalloonEntity>();
    WaterBalloonEntity* entity = balloon.Get();
    const Heroine* thrower = entity->GetUser();
    entity->Launch(angle, thrower && HeroineActionMode(*thrower) == HeroineMode::kSquatAttack);
    entity->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    out = balloon.CopyAsBase<WeaponBase>();
}
