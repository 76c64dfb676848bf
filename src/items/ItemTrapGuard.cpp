#include "items/ItemTrapGuard.h"

#include "framework/Sprite.h"

#include <typeinfo>

namespace {

// Damage the heroine takes.
constexpr int32_t kTaken = 1;

void RegisterTrapGuards() {
    InstanceGenerator::Register<ItemHelmet>(u"ItemHelmet");
    InstanceGenerator::Register<ItemSteelGeta>(u"ItemSteelGeta");
}

const InstanceGenerator::Registrar registrar(&RegisterTrapGuards);

} // namespace

void ItemTrapGuard::OnHeldDamage(Sprite* first, Sprite* /*second*/, int32_t value, int32_t* result,
                                 int32_t kind) {
    // The enemies sit beside the items, so the trap is known by its registered class.
    if (kind != kTaken || !result || !first ||
        InstanceGenerator::GetClassName(typeid(*first)) != trapClass_) {
        return;
    }
    *result = value / kDivisor;
}
