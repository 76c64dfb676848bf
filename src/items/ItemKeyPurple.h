// The purple key: found, it starts Milene's first key event.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemKeyPurple : public ItemExtensionProc, public InstanceGenerator {
public:
    void OnObtained() override;
};
