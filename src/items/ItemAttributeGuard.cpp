/*
 * Registers four held accessories by class name, each an ItemAttributeGuard set with an attribute
 * bit and a factor: fire, light and darkness are cut to 0.66 and thunder to 0.6. OnHeldDamage then
 * scales the damage value when the first sprite's attribute has that bit.
 */
#include "items/ItemAttributeGuard.h"

#include "items/ItemEffects.h"

namespace {

constexpr double kRingFactor = 0.66;
constexpr double kGloveFactor = 0.6;

void RegisterGuards() {
    InstanceGenerator::Register<ItemWaterRing>(u"ItemWaterRing");
    InstanceGenerator::Register<ItemGumGlove>(u"ItemGumGlove");
    InstanceGenerator::Register<ItemSkullRing>(u"ItemSkullRing");
    InstanceGenerator::Register<ItemSacredNecklace>(u"ItemSacredNecklace");
}

const InstanceGenerator::Registrar registrar(&RegisterGuards);

} // namespace

void ItemAttributeGuard::OnHeldDamage(Sprite* first, Sprite* /*second*/, int32_t value,
                                      int32_t* result, int32_t /*kind*/) {
    // With no result pointer, or an attribute without the bit, the result is left as it was.
    if (result && (ItemEffects::AttributeOf(first) & mask_) != 0) {
        *result = ItemEffects::Scale(value, factor_);
    }
}

ItemWaterRing::ItemWaterRing() : ItemAttributeGuard(ItemEffects::kFire, kRingFactor) {}
ItemGumGlove::ItemGumGlove() : ItemAttributeGuard(ItemEffects::kThunder, kGloveFactor) {}
ItemSkullRing::ItemSkullRing() : ItemAttributeGuard(ItemEffects::kLight, kRingFactor) {}
ItemSacredNecklace::ItemSacredNecklace() : ItemAttributeGuard(ItemEffects::kDark, kRingFactor) {}
