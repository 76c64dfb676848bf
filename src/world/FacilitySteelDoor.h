// A steel door that blocks the way and rises 112 pixels when opened; a game flag named by the
// generator row (check_flag_name) leaves it risen from the start. Scripts open it with "open".
#pragma once

#include "framework/InstanceGenerator.h"
#include "script/TFCommandMoverCommon.h"
#include "world/FacilityDoorBase.h"

class FacilitySteelDoor : public FacilityDoorBase,
                          public InstanceGenerator,
                          public TFCommandMoverCommon {
public:
    static constexpr double kRise = 112.0;

    explicit FacilitySteelDoor(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode, Flicker, Facility and Mover.
    int32_t GetSpriteGroup() const override { return 0xA28; }

    // "open" raises the door silently.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override {}

    bool IsOpenFromStart() const { return openFromStart_; }

protected:
    void OpeningStep(bool firstFrame) override;
    void ClosingStep(bool firstFrame) override;
    void IdleStep(bool firstFrame) override;

private:
    double startY_ = 0.0;
    bool openFromStart_ = false;
};
