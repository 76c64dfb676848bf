// An invisible holder of one owned item, so that an item event can take the item it was started
// for: "remove_item" takes it from the player once, "kill" removes the holder. One made by name
// holds nothing.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class ItemBase;

class ItemCapture : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    ItemCapture() = default;
    explicit ItemCapture(RefObj<ItemBase> item);

    // Never drawn, never moves.
    void Update() override {}
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    // The held item; null once it has been removed, or for a capture made by name.
    ItemBase* GetCapturedItem() const;

private:
    // Counted, so that the item outlives its removal from her list as long as the capture asks.
    RefObj<ItemBase> item_;
};
