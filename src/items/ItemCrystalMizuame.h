// Crystal mizuame: eaten, ten times her level in experience; found with Krista in the party,
// Krista's event.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemCrystalMizuame : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
    void OnObtained() override;
};
