/*
 * Throws the steel hammer through ItemWoodHammer::Throw, using its own pooled entity, image and
 * speeds.
 */
#include "items/ItemSteelHammer.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "framework/Globals.h"
#include "framework/MemPoolFactory.h"

namespace {

void RegisterSteelHammer() {
    InstanceGenerator::Register<ItemSteelHammer>(u"ItemSteelHammer");
}

const InstanceGenerator::Registrar registrar(&RegisterSteelHammer);

const AnimationUses kHammer(u"weapon", {u"鉄のハンマー"}, AnimationUses::kTouching);

} // namespace

void ItemSteelHammer::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                         int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemSteelHammer::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<SteelHammerEntity> hammer = pools->New<SteelHammerEntity>();
    // The speeds are passed at launch; the entity class differs from the wooden one only by its
    // pool name.
    hammer.Get()->Launch(u"鉄のハンマー", angle, kSpeedX, kSpeedY);
    // Throw receives the hammer as a WoodHammerEntity handle and fills out.
    Throw(hammer.CopyAsBase<WoodHammerEntity>(), out, *user, launchPart);
}
