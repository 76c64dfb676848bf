#include "items/ItemBase.h"

#include "framework/HeroineServices.h"

int32_t ItemIconHandle(const ItemBase& item) {
    return item.GetIconHandle();
}

std::u16string ItemIdOf(const ItemBase& item) {
    return item.GetId();
}

RefObj<ItemBase> MakeOwnedItem(const std::u16string& id) {
    return RefObj<ItemBase>(new ItemBase(id));
}
