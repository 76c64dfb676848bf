// A box that bites: the heroine touching it springs its trap, and while the trap plays each
// touch offers her the attack power of the enemy row "TrapTreasure". Weapons open it like any box.
#pragma once

#include "world/TreasureBox.h"

#include <cstdint>
#include <vector>

class TrapTreasureBox : public TreasureBox {
public:
    TrapTreasureBox(int32_t flagId, RefObj<ItemBase> item);

    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void Update() override;

    int32_t GetAttackPower() const { return attackPower_; }

    // The generator's creator: parameters item, flag (required) and hp.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

private:
    void ReadAttackPower();

    int32_t attackPower_ = 0;
    // No "TrapTreasure" row or no attack_power in it: the power stays 0 and is not looked up again.
    bool powerMissing_ = false;
};
