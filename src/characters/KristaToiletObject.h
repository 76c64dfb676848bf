// The prop of Krista's toilet scenes: it fades in, shows image 0 of its animation in Krista's
// look unless a script runs it, and fades out and leaves on the short command "kill".
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class KristaToiletObject : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    KristaToiletObject(const std::u16string& animation = u"", double depth = 0.0);

    // The depth of the "z" parameter, whatever the generating command set.
    void InitOnStage() override;
    void Update() override;
    // Mover | ActionableInCommandMode.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

private:
    bool running_ = false;
    std::u16string animation_;
    double depth_ = 0.0;
};
