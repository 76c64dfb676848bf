// A villager that scripts make and animate: he has no idle pose of his own and keeps whatever
// image his script left.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class Murabito : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    static constexpr double kDepth = 0.0002;

    Murabito();

    void Update() override;
    // Mover | ActionableInCommandMode: he acts in the player's events.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;

    bool IsRunning() const { return running_; }

private:
    bool running_ = false;
};
