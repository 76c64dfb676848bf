// Items lying on the map as the framework, the world and the enemies reach them, and what the
// items on the map read of the heroine. The items (items/) define the first group, the heroine
// (characters/) the second.
#pragma once

#include "base/RefObj.h"

#include <cstdint>

class Heroine;
class ItemBase;
class ItemEntity;
class Mover;

namespace CommonUse {
// count coins from the scene's coin pool at the enemy's position, each with its own sideways
// speed, pickable before they land; nothing for a count of 0 or less.
void SpawnCoins(const Mover& enemy, int32_t count);
// The owned item's map entity at the mover's position, reporting no flag when picked up, added
// to the current map; out (when given) receives it.
void DropItem(const Mover& mover, const RefObj<ItemBase>& item, RefObj<ItemEntity>* out = nullptr);
} // namespace CommonUse

// The same at (x, y), setting game flag flagId when picked up (the id of "Nothing" for none).
void DropItemAt(const RefObj<ItemBase>& item, double x, double y, int32_t flagId,
                RefObj<ItemEntity>* out = nullptr);
// Whether the heroine may not have the item: its row forbids duplicates and she owns an item of
// its id after appraisal (its own id when it has none).
bool IsRefusedDuplicate(const ItemBase& item, const Heroine& heroine);

void AddHeroineCoins(Heroine& heroine, int32_t count);
// She owns an item "ItemRod" (landed items drift to her) / "ItemMagnet" (landed coins do).
bool HeroineHasRod(const Heroine& heroine);
bool HeroineHasMagnet(const Heroine& heroine);
