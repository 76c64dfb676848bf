// The lamp held up in its item event; "use" lights a dark floor 8.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class ItemLampUse : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    ItemLampUse();

    // Mover and ActionableInCommandMode: it shows during the player's event.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void Update() override;
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}
};
