// What the weapon entities read of the heroine who threw them.
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"
#include "framework/WeaponServices.h"

double HeroineAttackValue(const Heroine& heroine) {
    return heroine.GetAttackMultiplier();
}

Sprite& HeroineSprite(Heroine& heroine) {
    return heroine;
}

double HeroineDefenceValue(const Heroine& heroine) {
    return heroine.GetDefenceMultiplier();
}
