// The usable and story items: the label the lamp chooses by the floor, the mobile toilet's one
// capture and what it may take, the foods and drinks that change her level, counters and flags,
// the events the found story items start, and the lamp and bug glass acting on their floors.
#include "../characters/HeroineFixture.h"

#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "items/ItemBase.h"
#include "items/ItemBugGlass.h"
#include "items/ItemCapture.h"
#include "items/ItemLampUse.h"
#include "world/MapD06.h"
#include "world/MapD08.h"

#include <string>
#include <vector>

namespace {

// ItemWindowCommandDefClass.
constexpr int32_t kUse = 2, kEat = 4, kDrink = 8;

std::vector<std::u16string> UsableItemRows() {
    std::vector<std::u16string> rows = SampleItemRows();
    for (const char16_t* id :
         {u"ItemLamp", u"ItemMobileToilet", u"ItemCrystalMizuame", u"ItemMysteriousFruit",
          u"ItemMagicSource", u"ItemSuperEnhanceDrug", u"ItemMysteryLiquid", u"ItemKeyPurple",
          u"ItemTestItemPMem1", u"ItemTestItemPMem2", u"ItemBugGlass"}) {
        rows.push_back(u"#item\\:id\\=" + std::u16string(id) + u"\\,name\\=" + id +
                       u"\\,description\\=\\,price\\=0\\,command\\=Use/Drop" +
                       u"\\,image_name\\=アイテム_ナイフ\\,item_type\\=ConsumptionItem" +
                       u"\\,allow_duplicate\\=1");
    }
    return rows;
}

class UsableItemsTest : public HeroineWorld {
protected:
    void SetUp() override {
        extraFlags_ =
            u"\\\\#define\\:flag_name\\=Map08_TreasureMysteryLiquid\\,event_class_name\\=";
        HeroineWorld::SetUp();
        // Every row shows the knife's icon, which the fixture's "item" holds.
        LoadTestItems(UsableItemRows());
        UseSceneWithoutHud();
        player_ = Put();
        PlayerHeroine = player_;
        // Her own update stays off: the tests call her items' hooks.
        player_->SetPartyActive(false);
    }
    void TearDown() override {
        PlayerHeroine = nullptr;
        CurrentScenarioMap = nullptr;
        fixtureMap_.Release();
        HeroineWorld::TearDown();
    }

    // Her newest item of that id.
    ItemBase* Give(const std::u16string& id) {
        Own(*player_, id);
        return player_->GetItemList().back().Get();
    }
    // The command as the item window runs it: the hook, then the after-close action.
    bool Command(ItemBase* item, int32_t command) {
        bool close = false;
        ItemExtensionProc::AfterCloseAction after = nullptr;
        item->GetBehaviour().Get()->OnCommand(player_, command, &close, &after);
        if (after) {
            after(item);
        }
        return close;
    }
    std::u16string StartedLabel() const { return player_->GetCmdInfo().label; }
    std::u16string StartedScript() const { return player_->GetCmdInfo().scriptKey; }

    // A floor map of the class on the test's map file, made the current map; it lives as long
    // as the handle.
    template <class Floor> Floor* UseFloor(RefObj<MapBase>& keep) {
        // The heroine stays on the fixture's map, which must outlive the change.
        fixtureMap_ = CurrentMap;
        keep = RefObj<Floor>(new Floor(u"test")).template CopyAsBase<MapBase>();
        CommonUse::SetCurrentMap(keep);
        keep.Get()->Run();
        return static_cast<Floor*>(keep.Get());
    }

    TestHeroine* player_ = nullptr;
    RefObj<MapBase> fixtureMap_;
};

TEST_F(UsableItemsTest, TheLampLightsOnlyADarkFloorEight) {
    ItemBase* lamp = Give(u"ItemLamp");
    EXPECT_TRUE(Command(lamp, kUse));
    EXPECT_EQ(StartedScript(), u"アイテム使用");
    EXPECT_EQ(StartedLabel(), u"*ランプ(地下8階以外で使用)") << "a plain floor";

    RefObj<MapBase> keep;
    MapD08* floor = UseFloor<MapD08>(keep);
    EXPECT_TRUE(Command(lamp, kUse));
    EXPECT_EQ(StartedLabel(), u"*ランプ(地下8階で使用)");

    // The event's lamp lights the floor with "use"; other words do nothing.
    ItemLampUse use;
    use.ReceiveShortCommand(u"light", ThreeTypesHolder());
    EXPECT_FALSE(floor->IsLit());
    use.ReceiveShortCommand(u"use", ThreeTypesHolder());
    EXPECT_TRUE(floor->IsLit());
    EXPECT_EQ(floor->GetLayerAlpha(), 0);

    EXPECT_TRUE(Command(lamp, kUse));
    EXPECT_EQ(StartedLabel(), u"*ランプ(地下8階以外で使用)") << "a lit floor eight";
    EXPECT_FALSE(Command(lamp, kEat)) << "other commands do nothing";
}

TEST_F(UsableItemsTest, TheToiletUsedTwiceLeavesOneCaptureThatTakesTheLastToiletOnce) {
    ItemBase* first = Give(u"ItemMobileToilet");
    ItemBase* second = Give(u"ItemMobileToilet");
    EXPECT_TRUE(Command(first, kUse));
    EXPECT_EQ(StartedLabel(), u"*携帯トイレ");
    Frame(map_);
    Command(second, kUse);
    Frame(map_);
    std::vector<Sprite*> captures;
    map_->CollectSpritesByType(captures, typeid(ItemCapture), true, false);
    ASSERT_EQ(captures.size(), 1u);
    auto* capture = static_cast<ItemCapture*>(captures.front());
    EXPECT_EQ(capture->GetCapturedItem(), second);

    capture->ReceiveShortCommand(u"remove_item", ThreeTypesHolder());
    ASSERT_EQ(player_->GetItemList().size(), 1u);
    EXPECT_EQ(player_->GetItemList().front().Get(), first);
    EXPECT_EQ(capture->GetCapturedItem(), nullptr);
    capture->ReceiveShortCommand(u"remove_item", ThreeTypesHolder());
    EXPECT_EQ(player_->GetItemList().size(), 1u) << "a second request takes nothing";

    // One made by a script's name holds nothing and takes nothing.
    RefObj<Sprite> named = InstanceGenerator::Create(u"ItemCapture").CastToSprite();
    ASSERT_NE(named.Get(), nullptr);
    static_cast<ItemCapture*>(named.Get())->ReceiveShortCommand(u"remove_item", ThreeTypesHolder());
    EXPECT_EQ(player_->GetItemList().size(), 1u);

    capture->ReceiveShortCommand(u"kill", ThreeTypesHolder());
    Frame(map_);
    captures.clear();
    map_->CollectSpritesByType(captures, typeid(ItemCapture), true, false);
    EXPECT_TRUE(captures.empty());
}

TEST_F(UsableItemsTest, FoodsAndDrinksChangeHerLevelCountersAndInvincibility) {
    // Level 3 with 5: 35 experience, then the level-up takes 30.
    player_->SetLevel(3);
    player_->SetExperience(5);
    EXPECT_TRUE(Command(Give(u"ItemCrystalMizuame"), kEat));
    EXPECT_EQ(player_->GetLevel(), 4);
    EXPECT_EQ(player_->GetExperience(), 5);

    // The counters are set, not added to.
    Flag(u"WaterHungryPermanentCount") = 300;
    Flag(u"FoodHungryPermanentCount") = 300;
    Command(Give(u"ItemMysteriousFruit"), kEat);
    EXPECT_EQ(Flag(u"WaterHungryPermanentCount"), 900);
    EXPECT_EQ(Flag(u"FoodHungryPermanentCount"), 900);
    Flag(u"WaterHungryPermanentCount") = 0;
    Command(Give(u"ItemMagicSource"), kEat);
    EXPECT_EQ(Flag(u"WaterHungryPermanentCount"), 0) << "the source is drunk, not eaten";
    Command(player_->GetItemList().back().Get(), kDrink);
    EXPECT_EQ(Flag(u"WaterHungryPermanentCount"), 900);

    player_->SetInvincibleCount(10);
    Command(Give(u"ItemSuperEnhanceDrug"), kDrink);
    EXPECT_EQ(player_->GetInvincibleCount(), 310);

    EXPECT_TRUE(Command(Give(u"ItemMysteryLiquid"), kDrink));
    EXPECT_EQ(StartedScript(), u"エリーのイベント実行表");
    EXPECT_EQ(StartedLabel(), u"*謎の液体を飲む？");
}

TEST_F(UsableItemsTest, TheTestFoodsFillTheirMembersBowelOnlyWhenTheyExist) {
    RefObj<Sprite> own, other;
    Put(100, 100, false, &own);
    TestHeroine* second = Put(120, 100, false, &other);
    PartyList.push_back(own.CastToHeroine());
    PartyList.push_back(other.CastToHeroine());
    second->SetBowel(30.0);
    Command(Give(u"ItemTestItemPMem2"), kEat);
    EXPECT_EQ(second->GetBowel(), 30.0) << "no third member";
    Command(Give(u"ItemTestItemPMem1"), kEat);
    EXPECT_EQ(second->GetBowel(), second->GetMaxBowel()) << "kept within her maximum";
}

TEST_F(UsableItemsTest, FoundStoryItemsStartTheirEventsOrSetTheirFlag) {
    Give(u"ItemKeyPurple")->GetBehaviour().Get()->OnObtained();
    EXPECT_EQ(StartedScript(), u"ミレーネ_イベント実行表");
    EXPECT_EQ(StartedLabel(), u"*紫の鍵イベント1");
    Give(u"ItemMagicSource")->GetBehaviour().Get()->OnObtained();
    EXPECT_EQ(StartedScript(), u"ブリジットのイベント実行表");
    EXPECT_EQ(StartedLabel(), u"*魔力の源イベント");
    Give(u"ItemMysteryLiquid")->GetBehaviour().Get()->OnObtained();
    EXPECT_EQ(Flag(u"Map08_TreasureMysteryLiquid"), 1);
}

TEST_F(UsableItemsTest, TheBugGlassRevealsFloorSixOncePerBehaviour) {
    // Elsewhere it is spent without revealing anything.
    ItemBase* spent = Give(u"ItemBugGlass");
    ItemUpdateWhileHeld(*spent, *player_, false);
    EXPECT_TRUE(static_cast<ItemBugGlass*>(spent->GetBehaviour().Get())->IsDone());

    RefObj<MapBase> keep;
    MapD06* floor = UseFloor<MapD06>(keep);
    ItemUpdateWhileHeld(*spent, *player_, false);
    EXPECT_FALSE(floor->IsHiddenLayerShown());
    ItemUpdateWhileHeld(*Give(u"ItemBugGlass"), *player_, false);
    EXPECT_TRUE(floor->IsHiddenLayerShown());
}

} // namespace
