// The base of the player and the party members. For now what the windows, the scripts and the
// scene start need of her: coins, equipment, the status a new party member starts with, her
// owned items, the camera that follows the player, and her script part, which runs story
// events while she is in the command mode. Her body and actions come with the heroine.
#pragma once

#include "base/RefObj.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class ItemBase;

class Heroine : public Mover, public TFCommandMoverCommon {
public:
    // HeroineActionModeDefClass values she uses so far.
    static constexpr int32_t kStand = 0;
    static constexpr int32_t kDammage = 11;
    static constexpr int32_t kHp0Down1 = 12;
    static constexpr int32_t kGameOver = 16;
    static constexpr int32_t kCommandModeExecuting = 17;
    static constexpr int32_t kDefaultItemCapacity = 56;
    static constexpr double kDefaultMaximum = 100.0;

    ~Heroine() override;

    // Player: Heroine, PartyMember and Mover, with HeroineDammage for Heroine while she is hurt,
    // down or in a script; a member: PartyMember and Mover.
    int32_t GetSpriteGroup() const override;
    // Steps her script while she is in the command mode; the player's camera follows her.
    void Update() override;
    // The scene-start restore.
    void InitOnStage() override;
    // What a scenario scene's start asks of her: the start script of the scene change when it is
    // hers, and the player's camera put on her.
    virtual void RestoreState();

    // The command mode and her script; the player holds the map in the event mode meanwhile.
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    // Back to Stand, from its first frame; the player lets the map go.
    void EndEvent() override;
    // The sprite command set first; its frame-ending commands hand back to the base set, so that
    // a base command after a finished "#action" runs in the same frame.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;

    // The camera of the current map toward her by 1/divisor of the way, inside the scenario
    // map's camera limits.
    void UpdateCamera(int32_t divisor);

    const std::list<RefObj<ItemBase>>& GetItemList() const { return items_; }
    // An empty handle ends the process. Refused (onFailure) while she is down or her list holds
    // her capacity; else appended (onSuccess).
    void AddItem(ItemCallback onSuccess, ItemCallback onFailure, void* context,
                 RefObj<ItemBase> item);
    // Takes the entry out of the list; the item lives until the end of her next update.
    void RemoveItem(ItemBase* item);
    void SetItemCapacity(int32_t capacity) { itemCapacity_ = capacity; }

    int32_t GetActionMode() const { return actionMode_; }
    void SetActionMode(int32_t mode) { actionMode_ = mode; }
    bool IsFirstFrame() const { return firstFrame_; }
    bool IsPlayer() const { return PlayerHeroine == this; }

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
    int32_t actionMode_ = kStand;
    bool firstFrame_ = true;
    int32_t coins_ = 0;
    std::list<RefObj<ItemBase>> items_;
    // Removed items, kept to the end of her update so that an item may remove itself.
    std::vector<RefObj<ItemBase>> deferredReleases_;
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
