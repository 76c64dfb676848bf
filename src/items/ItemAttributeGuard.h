// Held accessories that weaken attacks of one attribute while she owns them: the water ring
// against fire, the rubber glove against thunder, the skull ring against light and the sacred
// necklace against darkness.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemAttributeGuard : public ItemExtensionProc {
public:
    // When the attacker's attribute shares a bit with the mask, the result becomes the value
    // times the factor. Only the attribute counts, not the kind.
    void OnHeldDamage(Sprite* first, Sprite* second, int32_t value, int32_t* result,
                      int32_t kind) override;

protected:
    ItemAttributeGuard(int32_t mask, double factor) : mask_(mask), factor_(factor) {}

private:
    int32_t mask_;
    double factor_;
};

class ItemWaterRing : public ItemAttributeGuard, public InstanceGenerator {
public:
    ItemWaterRing();
};

class ItemGumGlove : public ItemAttributeGuard, public InstanceGenerator {
public:
    ItemGumGlove();
};

class ItemSkullRing : public ItemAttributeGuard, public InstanceGenerator {
public:
    ItemSkullRing();
};

class ItemSacredNecklace : public ItemAttributeGuard, public InstanceGenerator {
public:
    ItemSacredNecklace();
};
