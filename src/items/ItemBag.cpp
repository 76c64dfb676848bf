/*
 * Registers the bag's behaviour as "ItemBag"; each held update sets the heroine's item capacity to
 * the bag's.
 */
#include "items/ItemBag.h"

#include "framework/HeroineServices.h"

namespace {

void RegisterBag() {
    InstanceGenerator::Register<ItemBag>(u"ItemBag");
}

const InstanceGenerator::Registrar registrar(&RegisterBag);

} // namespace

void ItemBag::OnHeldUpdate(Heroine* heroine) {
    if (heroine) {
        HeroineSetItemCapacity(*heroine, kCapacity);
    }
}
