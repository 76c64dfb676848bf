// Test foods for the party: eaten, they fill the bowel of the second (PMem1) or third (PMem2)
// member of the party.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstddef>

class ItemTestItemPMem : public ItemExtensionProc {
public:
    static constexpr double kBowel = 100.0;

    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;

protected:
    explicit ItemTestItemPMem(size_t member) : member_(member) {}

private:
    // Place in the party list, from 0.
    size_t member_;
};

class ItemTestItemPMem1 : public ItemTestItemPMem, public InstanceGenerator {
public:
    ItemTestItemPMem1() : ItemTestItemPMem(1) {}
};

class ItemTestItemPMem2 : public ItemTestItemPMem, public InstanceGenerator {
public:
    ItemTestItemPMem2() : ItemTestItemPMem(2) {}
};
