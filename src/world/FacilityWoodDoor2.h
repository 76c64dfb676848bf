// A wooden door that opens by itself when the heroine touches it and closes when no mover
// touches it any more; it does not block the way.
#pragma once

#include "framework/InstanceGenerator.h"
#include "world/FacilityDoorBase.h"

#include <string>
#include <vector>

class FacilityWoodDoor2 : public FacilityDoorBase, public InstanceGenerator {
public:
    explicit FacilityWoodDoor2(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode, Enemy, Facility and Mover: weapons strike it without effect.
    int32_t GetSpriteGroup() const override { return 0x8A8; }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;

protected:
    void OpeningStep(bool firstFrame) override;
    void ClosingStep(bool firstFrame) override;
    void IdleStep(bool firstFrame) override;

private:
    void Swing(const std::u16string& animation, bool firstFrame);
    void RequestTouch(int32_t groupMask);

    int32_t counter_ = 0;
};
