// The torch: thrown low, it sets the ground alight where it lands (see WeaponTorch). Its fire
// burns with this item's own power, neither her attack nor any item's hook added.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemTorch : public ItemExtensionProc, public InstanceGenerator {
public:
    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
