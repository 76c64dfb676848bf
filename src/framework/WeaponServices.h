// The weapons as the heroine's attack step reaches them, and what the weapon entities read of
// the heroine who threw them. The items (items/) define the first group, the heroine
// (characters/) the second.
#pragma once

#include "base/RefObj.h"

#include <cstdint>

class Heroine;
class ItemBase;
class Sprite;

// WeaponAttackRangeDefClass bits.
inline constexpr int32_t kWeaponRangeShort = 1;
inline constexpr int32_t kWeaponRangeLong = 2;

// The columns of a weapon's row that pace its attacks.
struct WeaponAttackTraits {
    int32_t attackRange = 0;
    int32_t waitAfterAttack = 0;
    bool allowAttackCancel = false;
};
WeaponAttackTraits WeaponTraitsOf(const ItemBase& weapon);
// Whether the weapon has a behaviour object, which alone makes attack entities.
bool WeaponHasBehaviour(const ItemBase& weapon);
// The weapon's entity for a short-range swing (melee) or a throw, the weapon recorded in it and
// not yet on a map; an empty handle when the weapon makes none.
RefObj<Sprite> CreateWeaponEntity(ItemBase& weapon, Heroine& user, bool melee, int32_t part,
                                  int32_t angle);
// Whether the sprite is a weapon entity made for a short-range swing.
bool IsMeleeWeaponEntity(const Sprite& sprite);

// Her attack value, which adds to a weapon's power.
double HeroineAttackValue(const Heroine& heroine);

// ---- what the walls, blocks and traps ask of those who strike them ----
// The hammers' entity (the steel hammer's derives from the wooden one's), the bomb's blast and
// the water balloon's splash; the items define these.
bool IsHammerEntity(const Sprite& sprite);
bool IsBombBlast(const Sprite& sprite);
bool IsWaterBalloonSplash(const Sprite& sprite);
// Her defence value, which piercing attacks add to their power; the heroine defines it.
double HeroineDefenceValue(const Heroine& heroine);
