// Zivoz's figure in the ending: she stands idle until a script is set on her, then runs one
// statement step a frame until it ends.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <string>

class ZivozEnding : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    ZivozEnding();

    void Update() override { DoTFCmd(); }
    void StartEvent(const std::u16string& key, const std::u16string& label) override {
        StartScript(key, label);
    }
    void EndEvent() override {}
};
