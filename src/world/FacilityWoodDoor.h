// A wooden door that the player's event commands open and close; it does not block the way.
#pragma once

#include "framework/InstanceGenerator.h"
#include "world/FacilityDoorBase.h"

class FacilityWoodDoor : public FacilityDoorBase, public InstanceGenerator {
public:
    explicit FacilityWoodDoor(const RefObj<SendValue>& info = RefObj<SendValue>());

protected:
    void OpeningStep(bool firstFrame) override;
    void ClosingStep(bool firstFrame) override;
    void IdleStep(bool firstFrame) override;
};
