// The base of the player and the party members. For now what the windows and the script
// commands use of her: her coins, the weapon and protector she has equipped, and the status a
// new party member starts with; her body, actions and items come with the heroine.
#pragma once

#include "framework/Mover.h"

#include <cstdint>
#include <string>

class ItemBase;

class Heroine : public Mover {
public:
    static constexpr int32_t kDefaultItemCapacity = 56;
    static constexpr double kDefaultMaximum = 100.0;

    // A new member's status: her class name from her type, level 1, no experience, plain
    // multipliers, maxima of 100, room for 56 items, then fully recovered.
    void ResetStatus();
    // The meters to their maxima: hit points, water and food full, bladder and bowel empty.
    virtual void FullRecovery();

    int32_t GetCoins() const { return coins_; }
    void SetCoins(int32_t coins) { coins_ = coins; }
    // The equipped items, null when the slot is empty; the items are owned by her item list.
    ItemBase* GetWeapon() const { return weapon_; }
    void SetWeapon(ItemBase* item) { weapon_ = item; }
    ItemBase* GetProtector() const { return protector_; }
    void SetProtector(ItemBase* item) { protector_ = item; }

    // Set by ResetStatus.
    const std::u16string& GetClassName() const { return className_; }
    int32_t GetLevel() const { return level_; }
    int32_t GetExperience() const { return experience_; }
    double GetAttackMultiplier() const { return attackMultiplier_; }
    double GetDefenceMultiplier() const { return defenceMultiplier_; }
    int32_t GetItemCapacity() const { return itemCapacity_; }
    double GetHitPoints() const { return hitPoints_; }
    double GetMaxHitPoints() const { return maxHitPoints_; }
    double GetWater() const { return water_; }
    double GetMaxWater() const { return maxWater_; }
    double GetFood() const { return food_; }
    double GetMaxFood() const { return maxFood_; }
    double GetBladder() const { return bladder_; }
    double GetMaxBladder() const { return maxBladder_; }
    double GetBowel() const { return bowel_; }
    double GetMaxBowel() const { return maxBowel_; }

private:
    int32_t coins_ = 0;
    ItemBase* weapon_ = nullptr;
    ItemBase* protector_ = nullptr;
    std::u16string className_;
    int32_t level_ = 0;
    int32_t experience_ = 0;
    double attackMultiplier_ = 0.0;
    double defenceMultiplier_ = 0.0;
    int32_t itemCapacity_ = kDefaultItemCapacity;
    double hitPoints_ = 0.0, maxHitPoints_ = 0.0;
    double water_ = 0.0, maxWater_ = 0.0;
    double food_ = 0.0, maxFood_ = 0.0;
    double bladder_ = 0.0, maxBladder_ = 0.0;
    double bowel_ = 0.0, maxBowel_ = 0.0;
};
