#include "characters/Heroine.h"

#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"

#include <typeinfo>

DataHangar<unsigned char> SaveHeroineRecord(const Heroine&) {
    // Her record's fields come with her meters and items; until then she carries nothing.
    return {};
}

std::u16string HeroineClassName(const Heroine& heroine) {
    return InstanceGenerator::GetClassName(typeid(heroine));
}

int32_t HeroineCoins(const Heroine& heroine) {
    return heroine.GetCoins();
}

ItemBase* HeroineWeapon(const Heroine& heroine) {
    return heroine.GetWeapon();
}

ItemBase* HeroineProtector(const Heroine& heroine) {
    return heroine.GetProtector();
}
