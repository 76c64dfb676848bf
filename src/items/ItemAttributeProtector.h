// Protectors that weaken elemental attacks while worn: the rainbow bangle against every element,
// the brick senbei against thunder, wood, light and darkness. Their table power still guards
// against physical blows.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemAttributeProtector : public ItemExtensionProc {
public:
    // When the attacker's attribute shares a bit with the mask: result := damage × 0.66.
    void OnProtectorDefend(Mover* attacker, Heroine* defender, int32_t damage,
                           int32_t* result) override;

protected:
    explicit ItemAttributeProtector(int32_t mask) : mask_(mask) {}

private:
    int32_t mask_;
};

class ItemRainbowBangle : public ItemAttributeProtector, public InstanceGenerator {
public:
    ItemRainbowBangle();
};

class ItemBrickSenbei : public ItemAttributeProtector, public InstanceGenerator {
public:
    ItemBrickSenbei();
    // Gloria in the party starts her senbei event.
    void OnObtained() override;
};
