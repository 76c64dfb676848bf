// The super enhance drug: drunk, 300 more frames of invincibility.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemSuperEnhanceDrug : public InstanceGenerator, public ItemExtensionProc {
public:
    static constexpr int32_t kInvincibleFrames = 300;

    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
};
