// The magic source: drunk, it holds water and food like the mysterious fruit; found, it starts
// Brigitte's event.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemMagicSource : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
    void OnObtained() override;
};
