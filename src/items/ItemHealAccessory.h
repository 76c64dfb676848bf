// Held accessories that heal her slowly while she owns them: the healing ring and the healing
// pierce, 0.75 hit points a second.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemHealAccessory : public ItemExtensionProc {
public:
    static constexpr double kHealPerFrame = 0.025;

    // Nothing while the player is down, in game over or in a scripted event.
    void OnHeldUpdate(Heroine* heroine) override;
};

class ItemHealRing : public ItemHealAccessory, public InstanceGenerator {};

class ItemHealPierce : public ItemHealAccessory, public InstanceGenerator {};
