#include "items/ItemBase.h"

#include "framework/HeroineServices.h"

int32_t ItemIconHandle(const ItemBase& item) {
    return item.GetIconHandle();
}
