// Held gear against one kind of trap while she owns it: the helmet against falling blocks and
// the steel geta against needles, each cutting their hits to a quarter.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>
#include <string>

class ItemTrapGuard : public ItemExtensionProc {
public:
    static constexpr int32_t kDivisor = 4;

    // Damage she takes (kind 1) from an attacker of exactly the trap's class becomes a quarter.
    void OnHeldDamage(Sprite* first, Sprite* second, int32_t value, int32_t* result,
                      int32_t kind) override;

protected:
    explicit ItemTrapGuard(std::u16string trapClass) : trapClass_(std::move(trapClass)) {}

private:
    std::u16string trapClass_;
};

class ItemHelmet : public ItemTrapGuard, public InstanceGenerator {
public:
    ItemHelmet() : ItemTrapGuard(u"EnemyFallingBlock") {}
};

class ItemSteelGeta : public ItemTrapGuard, public InstanceGenerator {
public:
    ItemSteelGeta() : ItemTrapGuard(u"EnemyNeedle") {}
};
