// What the items lying on the map read of the heroine and give her.
#include "base/WideNumber.h"
#include "characters/Heroine.h"
#include "framework/MapItemServices.h"

namespace {

bool Owns(const Heroine& heroine, const std::u16string& id) {
    for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
        if (const ItemBase* owned = item.Get(); owned && ItemIdOf(*owned) == id) {
            return true;
        }
    }
    return false;
}

} // namespace

void AddHeroineCoins(Heroine& heroine, int32_t count) {
    heroine.SetCoins(SaturateToInt32(int64_t{heroine.GetCoins()} + count));
}

bool HeroineHasRod(const Heroine& heroine) {
    return Owns(heroine, u"ItemRod");
}

bool HeroineHasMagnet(const Heroine& heroine) {
    return Owns(heroine, u"ItemMagnet");
}
