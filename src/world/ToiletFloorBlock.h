// A half-transparent floor picture in front of the chip layers and behind the characters, chosen
// by the generator row's floor.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

class ToiletFloorBlock : public Mover, public InstanceGenerator {
public:
    explicit ToiletFloorBlock(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode and Mover.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void Update() override;

    int32_t GetFloor() const { return floor_; }

private:
    int32_t floor_ = 0;
};
