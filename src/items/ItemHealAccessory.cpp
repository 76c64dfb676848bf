#include "items/ItemHealAccessory.h"

#include "framework/Globals.h"
#include "framework/HeroineServices.h"

namespace {

// HeroineActionModeDefClass: Hp0Down1 to CommandModeExecuting.
constexpr int32_t kFirstHaltingMode = 12;
constexpr int32_t kLastHaltingMode = 17;

void RegisterHealAccessories() {
    InstanceGenerator::Register<ItemHealRing>(u"ItemHealRing");
    InstanceGenerator::Register<ItemHealPierce>(u"ItemHealPierce");
}

const InstanceGenerator::Registrar registrar(&RegisterHealAccessories);

} // namespace

void ItemHealAccessory::OnHeldUpdate(Heroine* heroine) {
    if (!heroine) {
        return;
    }
    if (const Heroine* player = PlayerHeroine) {
        const int32_t mode = HeroineActionMode(*player);
        if (mode >= kFirstHaltingMode && mode <= kLastHaltingMode) {
            return;
        }
    }
    HeroineAddHitPoints(*heroine, kHealPerFrame);
}
