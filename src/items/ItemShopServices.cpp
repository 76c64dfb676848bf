// What the shop window reads of the goods.
#include "framework/ShopServices.h"
#include "items/ItemBase.h"
#include "items/ItemDefinition.h"

// Copies the shop fields from the item's definition. The definition must exist, because the
// pointer is dereferenced without a check.
ShopGoodInfo DescribeShopGood(const ItemBase& item) {
    const ItemDefinition& definition = *item.GetDefinition();
    ShopGoodInfo info;
    info.id = definition.id;
    info.name = definition.name;
    info.description = definition.description;
    info.price = definition.price;
    info.allowDuplicate = definition.allowDuplicate;
    return info;
}

// True when an item definition with this id is registered.
bool ItemIdExists(const std::u16string& id) {
    return FindItemDefinition(id) != nullptr;
}
