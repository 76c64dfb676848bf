// The steel wall: a breakable wall that yields only to the bomb's blasts, on every floor the
// same picture.
#pragma once

#include "enemies/BreakableBlock.h"

class BreakableSteelBlock : public BreakableBlock {
public:
    BreakableSteelBlock();

    bool OnDammaged(Sprite* attacker, int32_t power) override;
};
