// The talisman: every hit she takes while owning it leaves her 30 frames longer invincible.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemTalisman : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int32_t kExtraFrames = 30;

    // Damage taken (kind 1): the extra frames (scaled in easy mode); the damage stays.
    void OnHeldDamage(Sprite* first, Sprite* second, int32_t value, int32_t* result,
                      int32_t kind) override;
};
