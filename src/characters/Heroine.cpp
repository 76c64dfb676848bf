#include "characters/Heroine.h"

#include "framework/HeroineServices.h"

int32_t HeroineCoins(const Heroine& heroine) {
    return heroine.GetCoins();
}

ItemBase* HeroineWeapon(const Heroine& heroine) {
    return heroine.GetWeapon();
}

ItemBase* HeroineProtector(const Heroine& heroine) {
    return heroine.GetProtector();
}
