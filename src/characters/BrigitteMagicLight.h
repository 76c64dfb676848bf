// Brigitte's light spell, placed by scripts: a ring of light that pulses between two sizes for
// 30 frames and goes.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class BrigitteMagicLight : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    static constexpr int32_t kLifetime = 30;

    BrigitteMagicLight();
    ~BrigitteMagicLight() override;

    void Update() override;
    // Mover | ActionableInCommandMode: it shines during the player's events.
    int32_t GetSpriteGroup() const override { return 0x808; }

    // Only the sprite command set: nothing starts or ends a scripted state.
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    int32_t GetAnimCounter() const { return animCounter_; }

private:
    int32_t animCounter_ = 0;
};
