/*
 * Registers ItemWoodHammer with the instance generator and makes its thrown hammer.
 * CreateRangedAttack takes an entity from the pools and launches it with the standing or squatting
 * upward speed. Throw then attaches it to her launch part, one depth offset from her, and hands it
 * out. Each frame the entity steps along its arc, adds gravity and spin, then tests for enemies,
 * then for a wall, then for the edge of the view, and ends on the first of these that applies.
 */
#include "items/ItemWoodHammer.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "world/EffectHitmark.h"

#include <utility>
#include <vector>

namespace {

void RegisterWoodHammer() {
    InstanceGenerator::Register<ItemWoodHammer>(u"ItemWoodHammer");
}

const InstanceGenerator::Registrar registrar(&RegisterWoodHammer);

const AnimationUses kHammer(u"weapon", {u"木槌"}, AnimationUses::kTouching);

} // namespace

ItemWoodHammer::WoodHammerEntity::WoodHammerEntity() {
    PlayEffect(u"slash");
}

void ItemWoodHammer::WoodHammerEntity::Launch(std::u16string image, int32_t angle, double sx,
                                              double sy) {
    imageName_ = std::move(image);
    angle_ = angle;
    // The velocity follows the lobbed rule. At angle 180 with sx 6 and sy -4 it starts at (-6,
    // -4), and at angle 90 it starts still. Update then adds 0.75 after each step, so vy runs -4,
    // -3.25, -2.5 and so on.
    LobbedLaunch(angle, sx, sy, vx_, vy_);
}

void ItemWoodHammer::WoodHammerEntity::Update() {
    SetImage(imageName_, 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    vy_ += kGravity;
    SetAngle(GetAngle() + kSpin);
    // The hammer looks for an enemy itself, before the wall: both in one frame hit the enemy.
    std::vector<Sprite*> found;
    std::vector<HitInfo> infos;
    if (const MapBase* map = CurrentMap.Get();
        map && HitChecker::FindOverlapping(this, *map, SpriteGroup::kEnemy, true, found, &infos,
                                           std::nullopt, 1.0)) {
        // The found enemies go to the inherited OnHit, which strikes them and takes the hammer off
        // the map. The return skips the wall and view checks, so the hammer is not removed a
        // second time.
        OnHit(found, infos, RefObj<SendValue>());
        return;
    }
    if (IsInWall()) {
        CommonUse::SpawnHitmark(GetX(), GetY(), GetZ());
        LeaveMap();
        PlayEffect(u"hammer");
        return;
    }
    if (IsOutOfView()) {
        // Leaving the view marks the spot too, as the wall does (without the sound).
        CommonUse::SpawnHitmark(GetX(), GetY(), GetZ());
        LeaveMap();
    }
}

void ItemWoodHammer::Throw(RefObj<WoodHammerEntity> hammer, RefObj<WeaponBase>& out, Heroine& user,
                           int32_t launchPart) {
    const Mover& body = HeroineMover(user);
    hammer.Get()->AttachToPart(body, launchPart, true, false, false);
    // Its depth differs from hers by kDepthOffset, so the two never share a depth.
    hammer.Get()->SetZ(body.GetZ() - WoodHammerEntity::kDepthOffset);
    out = hammer.CopyAsBase<WeaponBase>();
}

void ItemWoodHammer::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                        int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    // Without pools or a thrower, out is left as the caller gave it, so nothing is thrown.
    if (!pools || !user) {
        LogError(u"ItemWoodHammer::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<WoodHammerEntity> hammer = pools->New<WoodHammerEntity>();
    // A squatting throw starts with upward speed -2 instead of -4, which gives a flatter arc.
    const bool squat = HeroineActionMode(*user) == HeroineMode::kSquatAttack;
    hammer.Get()->Launch(u"木槌", angle, kSpeedX, squat ? kSquatSpeedY : kSpeedY);
    Throw(hammer, out, *user, launchPart);
}
