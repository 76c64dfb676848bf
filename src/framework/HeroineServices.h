// What the framework, the windows and the world read of the heroine and of her items, for the
// folders below them; the heroine (characters/) and the items (items/) define these.
#pragma once

#include <cstdint>

class Heroine;
class ItemBase;

int32_t HeroineCoins(const Heroine& heroine);
// The equipped items, null when the slot is empty.
ItemBase* HeroineWeapon(const Heroine& heroine);
ItemBase* HeroineProtector(const Heroine& heroine);
// The icon's picture handle, -1 without one.
int32_t ItemIconHandle(const ItemBase& item);
