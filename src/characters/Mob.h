// A townsman of the crowd. His action is his state: "Squat" sits him on a bench facing left
// every frame, "CommandMode" runs his script, anything else leaves him as he is.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class Mob : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    explicit Mob(const std::u16string& action = u"");

    void Update() override;
    // Mover | ActionableInCommandMode: he acts in the player's events.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;

    const std::u16string& GetAction() const { return action_; }

private:
    std::u16string action_;
};
