// An item's icon on its own, shown by an item event over the one who uses it. Made by name with
// the parameter "item" (the item's id); without a known id it leaves at once.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class ItemUseShape : public Mover, public InstanceGenerator, public TFCommandMoverCommon {
public:
    // The picture of the first "アイテム一覧" row of the id; none for an empty or unknown id.
    explicit ItemUseShape(const std::u16string& itemId = u"");

    // Mover and ActionableInCommandMode.
    int32_t GetSpriteGroup() const override { return 2056; }
    void Update() override;

    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    const std::u16string& GetItemId() const { return itemId_; }
    const std::u16string& GetImageName() const { return imageName_; }

private:
    std::u16string itemId_;
    std::u16string imageName_;
};
