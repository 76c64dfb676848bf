// The scroll of return: Use takes the party back to the field through its item event. On the
// field itself the scroll is kept and the message says she is already above ground.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemScrollOfReturn : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int32_t kUse = 2;
    static constexpr const char16_t* kAlreadyAbove = u"すでに地上にいる";

    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
};
