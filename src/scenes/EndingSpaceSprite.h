// An invisible script runner of the ending: it draws nothing and runs one statement step a
// frame once a script is set on it.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <string>

class EndingSpaceSprite : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    void Update() override { DoTFCmd(); }
    void StartEvent(const std::u16string& key, const std::u16string& label) override {
        StartScript(key, label);
    }
    void EndEvent() override {}
};
