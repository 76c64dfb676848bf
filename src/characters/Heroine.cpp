#include "characters/Heroine.h"

#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"

#include <typeinfo>

void Heroine::ResetStatus() {
    className_ = InstanceGenerator::GetClassName(typeid(*this));
    level_ = 1;
    experience_ = 0;
    attackMultiplier_ = 1.0;
    defenceMultiplier_ = 1.0;
    maxHitPoints_ = kDefaultMaximum;
    maxWater_ = kDefaultMaximum;
    maxFood_ = kDefaultMaximum;
    maxBladder_ = kDefaultMaximum;
    maxBowel_ = kDefaultMaximum;
    itemCapacity_ = kDefaultItemCapacity;
    FullRecovery();
}

void Heroine::FullRecovery() {
    hitPoints_ = maxHitPoints_;
    water_ = maxWater_;
    food_ = maxFood_;
    bladder_ = 0.0;
    bowel_ = 0.0;
}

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

void GetHeroinePosition(const Heroine& heroine, double& x, double& y) {
    x = heroine.GetX();
    y = heroine.GetY();
}

RefObj<Heroine> HeroineOf(const RefObj<InstanceGenerator>& object) {
    return object.CastToHeroine();
}

void ResetHeroineStatus(Heroine& heroine) {
    heroine.ResetStatus();
}
