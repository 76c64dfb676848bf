// What the framework, the windows and the world read of the heroine and of her items, for the
// folders below them; the heroine (characters/) and the items (items/) define these.
#pragma once

#include "base/RefObj.h"
#include "data/DataHangar.h"

#include <cstdint>
#include <string>

class Heroine;
class InstanceGenerator;
class ItemBase;

// Her CharacterRecord bytes, carried through a scene change.
DataHangar<unsigned char> SaveHeroineRecord(const Heroine& heroine);
// The name her class is registered under.
std::u16string HeroineClassName(const Heroine& heroine);
// Her foot point.
void GetHeroinePosition(const Heroine& heroine, double& x, double& y);
// The object as a heroine, or an empty handle when it is none.
RefObj<Heroine> HeroineOf(const RefObj<InstanceGenerator>& object);
// Heroine::ResetStatus: the status of a member who has just joined.
void ResetHeroineStatus(Heroine& heroine);
int32_t HeroineCoins(const Heroine& heroine);
// The equipped items, null when the slot is empty.
ItemBase* HeroineWeapon(const Heroine& heroine);
ItemBase* HeroineProtector(const Heroine& heroine);
// The icon's picture handle, -1 without one.
int32_t ItemIconHandle(const ItemBase& item);

// The name the player's class (Zivoz) is registered under.
std::u16string PlayerClassName();
