// The mysterious fruit: eaten, neither water nor food falls for 900 frames.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemMysteriousFruit : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int16_t kHoldFrames = 900;

    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
    // Both hold counters set (not added) to the frames; the magic source shares it.
    static void HoldMeters();
};
