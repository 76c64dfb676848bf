// The bag: while she owns it she can carry twice as many items.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemBag : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int32_t kCapacity = 112;

    void OnHeldUpdate(Heroine* heroine) override;
};
