// The mystery liquid: drinking asks first (Elly's event), and finding it marks floor 8's jam
// as done.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemMysteryLiquid : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
    void OnObtained() override;
};
