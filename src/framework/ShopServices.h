// What the shop window reads of the goods and does to the party, for the windows below the items
// and the heroine; the items (items/) define the first, the heroine (characters/) the second.
#pragma once

#include <cstdint>
#include <string>

class Heroine;
class ItemBase;

// The table record of a good as the shop shows and sells it.
struct ShopGoodInfo {
    std::u16string id;
    std::u16string name;
    std::u16string description;
    int32_t price = 0;
    bool allowDuplicate = false;
};
ShopGoodInfo DescribeShopGood(const ItemBase& item);

// Heroine::FullRecovery: hit points, water and food full, bladder and bowel empty.
void HeroineFullRecovery(Heroine& heroine);
// Whether the item table has a row of that id.
bool ItemIdExists(const std::u16string& id);
