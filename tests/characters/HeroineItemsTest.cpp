/*
 * Checks how the heroine's item list works with her equipment slots and with other party members.
 * Removing an equipped item clears whichever slot held it, and a member's ReplaceItem changes the
 * player's list in place.
 */
#include "HeroineFixture.h"

namespace {

class HeroineItems : public HeroineWorld {};

TEST_F(HeroineItems, RemovingAnEquippedItemEmptiesItsSlotAndKeepsItAliveToTheUpdatesEnd) {
    TestHeroine* heroine = Put();
    Own(*heroine, u"ItemKnife");
    Own(*heroine, u"ItemLeatherArmor");
    ItemBase* knife = At(*heroine, 0);
    ItemBase* armor = At(*heroine, 1);
    heroine->SetWeapon(knife);
    heroine->SetProtector(armor);
    // A second reference to the list's first entry, the knife, is kept through both removals. It
    // is dropped just before Update, so the update runs after the list has already let the item
    // go.
    RefObj<ItemBase> watch = heroine->GetItemList().front();

    heroine->RemoveItem(knife);
    EXPECT_EQ(heroine->GetWeapon(), nullptr);
    EXPECT_EQ(heroine->GetProtector(), armor);
    heroine->RemoveItem(armor);
    EXPECT_EQ(heroine->GetProtector(), nullptr);
    EXPECT_TRUE(heroine->GetItemList().empty());
    watch.Release();
    heroine->Update();
}

TEST_F(HeroineItems, ReplacingWorksOnThePlayerAndKeepsThePlace) {
    TestHeroine* player = Put();
    TestHeroine* member = Put(0, 0, false);
    for (const char16_t* id : {u"ItemKnife", u"ItemDiary", u"ItemBread"}) {
        Own(*player, id);
    }
    ItemBase* diary = At(*player, 1);
    // Only the player owns the diary, so the herb takes its index 1 in her list.
    member->ReplaceItem(diary, Item(u"ItemHerb"));
    EXPECT_EQ(Ids(*player), (std::vector<std::u16string>{u"ItemKnife", u"ItemHerb", u"ItemBread"}));
    EXPECT_TRUE(member->GetItemList().empty());
    member->ReplaceItem(diary, Item(u"ItemHerb"));
    EXPECT_EQ(Ids(*player).size(), 3u) << "an item she no longer owns changes nothing";
}

} // namespace
