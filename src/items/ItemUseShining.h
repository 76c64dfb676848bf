// The glow of an item being used: a 60-frame flicker over the user, made by the item events'
// scripts, which may set its size and make it grow.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>

class ItemUseShining : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    static constexpr int32_t kLifetime = 60;
    static constexpr uint8_t kAlpha = 200;

    ItemUseShining();

    // Mover and ActionableInCommandMode: it keeps glowing under the player's event.
    int32_t GetSpriteGroup() const override { return 2056; }
    void Update() override;

    // "base_extent" sets the scale it flickers around; "auto_expand_mode" makes it grow from
    // that scale and starts its 60 frames again.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    int32_t GetCounter() const { return counter_; }

private:
    int32_t counter_ = 0;
    double baseExtent_ = 1.0;
    bool autoExpand_ = false;
};
