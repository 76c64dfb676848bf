// The lamp: used on a dark floor 8 it lights the floor through its item event; anywhere else
// the event says it cannot be used here.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

class ItemLamp : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr char16_t kScript[] = u"アイテム使用";
    static constexpr char16_t kDarkFloorLabel[] = u"*ランプ(地下8階で使用)";
    static constexpr char16_t kElsewhereLabel[] = u"*ランプ(地下8階以外で使用)";

    // Use: the window closes, and the label is chosen now, by the map the lamp is used on.
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
};
