/*
 * Fills the bowel of one party member, chosen by place in the party list, when the food is eaten.
 */
#include "items/ItemTestItemPMem.h"

#include "framework/Globals.h"
#include "framework/HeroineServices.h"

#include <iterator>

namespace {

constexpr int32_t kEat = 4;

void RegisterTestFoods() {
    InstanceGenerator::Register<ItemTestItemPMem1>(u"ItemTestItemPMem1");
    InstanceGenerator::Register<ItemTestItemPMem2>(u"ItemTestItemPMem2");
}

const InstanceGenerator::Registrar registrar(&RegisterTestFoods);

} // namespace

void ItemTestItemPMem::OnCommand(Heroine* /*heroine*/, int32_t command, bool* /*closeWindow*/,
                                 AfterCloseAction* /*afterClose*/) {
    // A party too short for the place is ignored; for example, PMem2 (place 2) in a party of two
    // does nothing.
    if (command != kEat || PartyList.size() <= member_) {
        return;
    }
    // Walks the list to that place, and a null handle there is skipped.
    if (Heroine* member = std::next(PartyList.begin(), static_cast<long>(member_))->Get()) {
        HeroineAddBowel(*member, kBowel);
    }
}
