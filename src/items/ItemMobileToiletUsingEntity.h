// The mobile toilet's booth, standing at her place during its item event.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class ItemMobileToiletUsingEntity : public Mover,
                                    public InstanceGenerator,
                                    public TFCommandMoverCommon {
public:
    ItemMobileToiletUsingEntity();

    // Mover and ActionableInCommandMode: it shows during the player's event.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void Update() override;
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}
};
