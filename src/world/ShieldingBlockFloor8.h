// The wall that the eighth floor's switch lowers: it sinks 96 pixels, one a frame, once lowered,
// and on every later visit after the switch was struck.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

class ShieldingBlockFloor8 : public Mover, public InstanceGenerator {
public:
    // SpecificGameFlagDefClass value of Map08_SwitchPushed.
    static constexpr int32_t kSwitchPushedFlag = 10;
    static constexpr double kSink = 96.0;

    explicit ShieldingBlockFloor8(const RefObj<SendValue>& info = RefObj<SendValue>());

    // Flicker and Mover.
    int32_t GetSpriteGroup() const override { return 0x208; }
    void InitOnStage() override;
    void Update() override;

    void Lower() { lowered_ = 1; }
    bool IsLowered() const { return lowered_ == 1; }

private:
    int32_t lowered_ = 0;
    double startY_ = 0.0;
};
