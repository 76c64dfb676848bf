// The base of the player and the party members. For now only what the windows read of her:
// her coins and the weapon and protector she has equipped; her body, meters, actions and items
// come with the heroine.
#pragma once

#include "framework/Mover.h"

#include <cstdint>

class ItemBase;

class Heroine : public Mover {
public:
    int32_t GetCoins() const { return coins_; }
    void SetCoins(int32_t coins) { coins_ = coins; }
    // The equipped items, null when the slot is empty; the items are owned by her item list.
    ItemBase* GetWeapon() const { return weapon_; }
    void SetWeapon(ItemBase* item) { weapon_ = item; }
    ItemBase* GetProtector() const { return protector_; }
    void SetProtector(ItemBase* item) { protector_ = item; }

private:
    int32_t coins_ = 0;
    ItemBase* weapon_ = nullptr;
    ItemBase* protector_ = nullptr;
};
