// A cage that blocks the way, can run a script of its own and rises out of the way on "open".
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class FacilityJail : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    explicit FacilityJail(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode, Flicker and Mover.
    int32_t GetSpriteGroup() const override { return 0xA08; }
    void InitOnStage() override;
    void Update() override;

    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;

    bool IsOpened() const { return opened_; }
    bool IsScriptRunning() const { return scriptRunning_; }

private:
    bool scriptRunning_ = false;
    bool opened_ = false;
    double startY_ = 0.0;
};
