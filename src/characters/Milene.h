// Milene, who waits in the field: she loops her standing animation unless a script runs her.
// Only Mover (8): a player's event (map mode 0x814) holds her still.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class Milene : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    static constexpr int32_t kFramesPerImage = 5;

    Milene();

    void Update() override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;

    bool IsRunning() const { return running_; }

private:
    int32_t counter_ = 0;
    bool running_ = false;
};
