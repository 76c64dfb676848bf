/*
 * Eating the fruit (command 4) sets both the water and the food hold counters to kHoldFrames,
 * which is 900. The magic source calls HoldMeters for the same effect.
 */
#include "items/ItemMysteriousFruit.h"

#include "items/ItemEffects.h"

namespace {

constexpr int32_t kEat = 4;
constexpr const char16_t* kWaterHungryPermanentCount = u"WaterHungryPermanentCount";
constexpr const char16_t* kFoodHungryPermanentCount = u"FoodHungryPermanentCount";

void RegisterFruit() {
    InstanceGenerator::Register<ItemMysteriousFruit>(u"ItemMysteriousFruit");
}

const InstanceGenerator::Registrar registrar(&RegisterFruit);

} // namespace

void ItemMysteriousFruit::OnCommand(Heroine* /*heroine*/, int32_t command, bool* /*closeWindow*/,
                                    AfterCloseAction* /*afterClose*/) {
    // Any other command is ignored, and the window and after-close action are left as they are.
    if (command == kEat) {
        HoldMeters();
    }
}

void ItemMysteriousFruit::HoldMeters() {
    ItemEffects::SetSpecificFlag(kWaterHungryPermanentCount, kHoldFrames);
    ItemEffects::SetSpecificFlag(kFoodHungryPermanentCount, kHoldFrames);
}
