// The magic wand that Brigitte (and her boss form) holds: a sprite of its own that its holder
// places in her hand every frame; it only shows its picture and follows her visibility.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>

class BrigitteWand : public Mover, public InstanceGenerator {
public:
    BrigitteWand();
    ~BrigitteWand() override;

    void Update() override;
    // Mover | ActionableInCommandMode: it goes on during the player's events.
    int32_t GetSpriteGroup() const override { return 0x808; }
};
