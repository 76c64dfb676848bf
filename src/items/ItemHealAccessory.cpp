/*
 * Registers the ring and pierce classes, which share one held-update heal. Each update adds
 * kHealPerFrame hit points to the holder; 0.025 a frame gives 0.75 a second at 30 frames.
 */
#include "items/ItemHealAccessory.h"

#include "data/HeroineMode.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"

namespace {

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
        // Only the player's mode is tested, whoever the holder is; the range relies on consecutive
        // mode values.
        if (mode >= HeroineMode::kHp0Down1 && mode <= HeroineMode::kCommandModeExecuting) {
            return;
        }
    }
    HeroineAddHitPoints(*heroine, kHealPerFrame);
}
