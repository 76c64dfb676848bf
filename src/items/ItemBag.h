// The bag: while she owns it she can carry twice as many items.
#pragma once

#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemBag : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int32_t kCapacity = kBagItemCapacity;

    void OnHeldUpdate(Heroine* heroine) override;
};
