// The mobile toilet: used, it leaves one capture holding it on the map for the item event,
// which removes it only if she does relieve herself.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemMobileToilet : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr char16_t kScript[] = u"アイテム使用";
    static constexpr char16_t kLabel[] = u"*携帯トイレ";

    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
};
