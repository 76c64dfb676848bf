// The diary: its Save and Load commands open the save/load window over the running scene. The
// save areas of the world switch its Save command on and off through the item's command mask.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemDiary : public ItemExtensionProc, public InstanceGenerator {
public:
    // ItemWindowCommandDefClass bits of its two commands.
    static constexpr int32_t kSave = 32;
    static constexpr int32_t kLoad = 64;

    // Save or Load: every open item window closes at once, then the window of the ten slots
    // opens in that mode with the configured keys.
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
};
