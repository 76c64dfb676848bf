// What the item window asks of the heroine.
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"

#include <utility>

namespace {

// ItemTypeDefClass values.
constexpr int32_t kWeapon = 2;
constexpr int32_t kProtector = 3;

} // namespace

int32_t HeroineItemCapacity(const Heroine& heroine) {
    return heroine.GetItemCapacity();
}

// Only the weapon and protector types fill a slot and return true; any other type leaves both
// slots untouched and returns false.
bool HeroineEquip(Heroine& heroine, ItemBase* item, int32_t itemType) {
    if (itemType == kWeapon) {
        heroine.SetWeapon(item);
    } else if (itemType == kProtector) {
        heroine.SetProtector(item);
    } else {
        return false;
    }
    return true;
}

// Each ratio is a share of the matching maximum, clamped to 0..max: 0.5 with hpMax 80 adds 40 HP,
// and -0.25 with foodMax 40 takes 10 food.
void HeroineHealRatios(Heroine& heroine, double hp, double water, double food) {
    heroine.AddHpRatio(hp);
    heroine.AddWaterRatio(water);
    heroine.AddFoodRatio(food);
}

void HeroineReplaceItem(Heroine& heroine, ItemBase* old, RefObj<ItemBase> item) {
    heroine.ReplaceItem(old, std::move(item));
}
