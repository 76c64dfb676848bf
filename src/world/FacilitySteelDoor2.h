// A coloured steel door (plain, green, blue or purple) that blocks the way and plays its opening
// animation when opened; a game flag named by the generator row shows it open from the start.
#pragma once

#include "framework/InstanceGenerator.h"
#include "script/TFCommandMoverCommon.h"
#include "world/FacilityDoorBase.h"

class FacilitySteelDoor2 : public FacilityDoorBase,
                           public TFCommandMoverCommon,
                           public InstanceGenerator {
public:
    static constexpr int32_t kFramesPerImage = 4;

    explicit FacilitySteelDoor2(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode, Flicker, Facility and Mover.
    int32_t GetSpriteGroup() const override { return 0xA28; }

    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override {}

    // 0 plain, 1 green, 2 blue, 3 purple.
    int32_t GetColour() const { return colour_; }
    int32_t GetCounter() const { return counter_; }

protected:
    void OpeningStep(bool firstFrame) override;
    void ClosingStep(bool) override {}
    void IdleStep(bool firstFrame) override;

private:
    int32_t counter_ = 0;
    bool openFromStart_ = false;
    int32_t colour_ = 0;
};
