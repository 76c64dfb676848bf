/*
 * Drives item entities dropped on a stage through map frames. An owned item dropped with
 * DropItemAt pops up, falls and lands at kGround - 1. It is picked up when the heroine reaches it
 * in an allowed mode, which puts it in her list, shows a message and sets the entity's flag. Also
 * covered are the full-bag bounce, drift toward her while attracted, and the entity's link to its
 * source, which clears when the source dies. The rest covers coins from SpawnCoins with their
 * timed blink and removal, a story item's finding hook, and the rod and magnet. Entities are kept
 * in held_ so they can still be read after the map removes them.
 */
#include "MapItemWorld.h"

#include "base/RefObjCleaner.h"
#include "data/GameFlagDef.h"
#include "framework/MapItemServices.h"
#include "items/ItemBase.h"
#include "items/ItemCoin.h"
#include "items/ItemEntity.h"

#include <initializer_list>
#include <set>

namespace {

class ItemEntityTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        Stage();
    }
    // A herb dropped at x in the air, with the flag "Opening" set on pick-up.
    ItemEntity* Drop(double x, double y = 60.0, int32_t flag = 1) {
        RefObj<ItemEntity> entity;
        DropItemAt(MakeOwnedItem(u"ItemHerb"), x, y, flag, &entity);
        held_.push_back(entity);
        return entity.Get();
    }
    void TearDown() override {
        held_.clear();
        MapItemWorld::TearDown();
    }
    // Steps until the entity has landed (at most 100 frames).
    void Land(ItemEntity* entity) {
        // Capped at 100 steps, so an entity that never lands fails the assert instead of looping
        // forever.
        for (int i = 0; i < 100 && entity->GetState() != ItemEntity::kLanded; ++i) {
            Step();
        }
        ASSERT_EQ(entity->GetState(), ItemEntity::kLanded);
    }

    // The sample rows and a plain row for each id, shown with the herb's icon.
    static void AddItemRows(std::initializer_list<const char16_t*> ids) {
        // Each id gets a non-duplicable consumption row that shows the herb's picture.
        std::vector<std::u16string> rows = SampleItemRows();
        for (const char16_t* id : ids) {
            rows.push_back(u"#item\\:id\\=" + std::u16string(id) + u"\\,name\\=" + id +
                           u"\\,description\\=\\,price\\=0\\,command\\=Drop"
                           u"\\,image_name\\=アイテム_薬草\\,item_type\\=ConsumptionItem"
                           u"\\,allow_duplicate\\=0");
        }
        LoadTestItems(rows);
    }

    // Kept so that a removed entity can still be read.
    std::vector<RefObj<ItemEntity>> held_;
};

// The map with the flag the mystery liquid sets when it is found.
class StoryItemEntityTest : public ItemEntityTest {
protected:
    void SetUp() override {
        // Set before the base SetUp stages the map, so the extra flag definition is in place when
        // the map is built.
        extraFlags_ =
            u"\\\\#define\\:flag_name\\=Map08_TreasureMysteryLiquid\\,event_class_name\\=";
        ItemEntityTest::SetUp();
    }
    static short LiquidFlag() {
        // The flag's current value, looked up by its scene flag id.
        return GameFlags[static_cast<size_t>(
            FlagInfo::GetSceneFlagID(u"Map08_TreasureMysteryLiquid"))];
    }
};

TEST_F(ItemEntityTest, ADroppedItemPopsUpLandsOnTheGroundAndIsTakenByTheStandingHeroine) {
    PlayerForItems* player = Player(200);
    ItemEntity* herb = Drop(40);
    Step();
    EXPECT_LT(herb->GetY(), 60.0) << "it pops up first";
    Land(herb);
    // It rests at kGround - 1 and keeps its x of 40, with no sideways drift.
    EXPECT_EQ(herb->GetY(), kGround - 1);
    EXPECT_EQ(herb->GetX(), 40);
    // She walks over it.
    player->SetX(44);
    // Two steps at x 44, four pixels from the herb, are enough for her to take it.
    Step(2);
    ASSERT_EQ(player->GetItemList().size(), 1u);
    EXPECT_EQ(player->GetItemList().front().Get()->GetId(), u"ItemHerb");
    EXPECT_TRUE(herb->IsRemoved());
    EXPECT_EQ(window_.Get()->GetText(), u"薬草\nを手に入れた。");
    EXPECT_EQ(GameFlags[1], 1) << "the entity's pick-up flag";
}

TEST_F(ItemEntityTest, OnlyAHeroineStandingOrWalkingTakesTheItem) {
    const struct {
        int32_t mode;
        bool taken;
    } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {11, false}, {17, false}};
    for (const auto& c : cases) {
        PlayerForItems* player = Player(100);
        player->SetActionMode(c.mode);
        // Dropped 20 above the ground with flag 0, then given 30 steps to land and be reached.
        ItemEntity* herb = Drop(100, kGround - 20, 0);
        Step(30);
        EXPECT_EQ(player->GetItemList().size(), c.taken ? 1u : 0u) << "mode " << c.mode;
        EXPECT_EQ(GameFlags[0], 0) << "flag \"Nothing\" is never set";
        // Both sprites are removed and one step is run, so each case starts with one heroine and
        // one herb.
        map_->RemoveSprite(player);
        map_->RemoveSprite(herb);
        Step();
    }
}

TEST_F(ItemEntityTest, AFullBagBouncesTheItemUnlessSheIsDown) {
    PlayerForItems* player = Player(250);
    ItemEntity* herb = Drop(100, kGround - 20);
    Land(herb);
    player->SetItemCapacity(0); // after her set-up, which resets it
    herb->SetAttracted(true);
    player->SetX(100);
    Step();
    // Refused, the item is thrown back into the air at kPopSpeed with its attraction cleared and
    // the full-bag message shown; it is neither taken nor flagged.
    EXPECT_EQ(herb->GetState(), ItemEntity::kAirborne);
    EXPECT_EQ(herb->GetSpeedY(), ItemEntity::kPopSpeed);
    EXPECT_FALSE(herb->IsAttracted());
    EXPECT_EQ(window_.Get()->GetText(), u"持ち物がいっぱいです。");
    EXPECT_FALSE(herb->IsRemoved());
    EXPECT_EQ(GameFlags[1], 0);
    // Knocked down, a refused item shows nothing and stays where it lies.
    player->SetX(250);
    Land(herb);
    window_.Get()->SetText(u"");
    // In kHp0Down1 the pick-up is called directly. With the bag still full, the item stays landed
    // and no message appears.
    player->SetActionMode(Heroine::kHp0Down1);
    herb->PickUp(player);
    EXPECT_EQ(herb->GetState(), ItemEntity::kLanded);
    EXPECT_EQ(window_.Get()->GetText(), u"");
}

TEST_F(ItemEntityTest, AnAttractedItemDriftsToHerUnlessItsRowRefusesTheRod) {
    PlayerForItems* player = Player(200);
    ItemEntity* herb = Drop(100, kGround - 20, 0);
    herb->SetAttracted(true);
    Land(herb);
    player->SetX(300);
    const double before = herb->GetX();
    Step();
    // An attracted, landed item moves a tenth of the gap each frame: from 100 toward her at 300 it
    // reaches 120.
    EXPECT_NEAR(herb->GetX(), before + (300 - before) / 10, 1e-9);
    // The entity shares its record with the list, so setting invalid_rod there stops the drift on
    // the very next frame.
    FindItemDefinition(u"ItemHerb")->invalidRod = true;
    const double still = herb->GetX();
    Step();
    EXPECT_EQ(herb->GetX(), still);
}

TEST_F(ItemEntityTest, TheSourceItemIsReadOnlyWhileItLives) {
    RefObj<ItemBase> owned = MakeOwnedItem(u"ItemBread");
    RefObj<ItemEntity> entity;
    DropItemAt(owned, 10, 10, 0, &entity);
    EXPECT_EQ(entity.Get()->GetSource(), owned.Get());
    EXPECT_EQ(entity.Get()->GetDefinition(), owned.Get()->GetDefinition());
    EXPECT_EQ(entity.Get()->GetIcon(), owned.Get()->GetIconHandle());
    // Dropping the last reference to the owned item resets the entity's source to null.
    owned.Release();
    EXPECT_EQ(entity.Get()->GetSource(), nullptr);
}

TEST_F(ItemEntityTest, ACoinIsTakenInAnyModeEvenInTheAir) {
    PlayerForItems* player = Player(100);
    Step(); // her set-up resets her coins
    player->SetCoins(7);
    // Even in kDammage, a coin spawned at her is taken within two steps: 7 becomes 8 and no coin
    // is left on the map.
    player->SetActionMode(Heroine::kDammage);
    CommonUse::SpawnCoins(*player, 1);
    Step(2);
    EXPECT_EQ(player->GetCoins(), 8);
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 0u);
}

TEST_F(ItemEntityTest, ACoinBlinksFromItsFrame390AndIsGoneAt450) {
    Mover at;
    at.SetX(250);
    at.SetY(kGround - 20);
    CommonUse::SpawnCoins(at, 1);
    Step();
    auto* coin = FirstOnMap<ItemCoin::CoinEntity>();
    ASSERT_NE(coin, nullptr);
    bool alwaysVisible = true;
    // Life counts the coin's frames; up to life 389 it must be visible at every step.
    while (coin->GetLife() < 389) {
        Step();
        alwaysVisible = alwaysVisible && coin->IsVisible();
    }
    EXPECT_TRUE(alwaysVisible);
    EXPECT_EQ(coin->GetState(), ItemEntity::kLanded);
    Step();
    EXPECT_FALSE(coin->IsVisible()) << "frame 390";
    Step();
    EXPECT_TRUE(coin->IsVisible()) << "frame 391";
    // The blinking runs until life 449; one more step removes the coin.
    while (coin->GetLife() < 449) {
        Step();
    }
    EXPECT_FALSE(coin->IsRemoved());
    Step();
    EXPECT_TRUE(coin->IsRemoved()) << "frame 450";
}

TEST_F(ItemEntityTest, SpawnCoinsAddsTheCountWithTheirOwnSpeeds) {
    Mover at;
    at.SetX(250);
    at.SetY(60);
    // A count of 0 spawns nothing.
    CommonUse::SpawnCoins(at, 0);
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 0u);
    CommonUse::SpawnCoins(at, 5);
    std::vector<Sprite*> coins;
    map_->CollectSpritesByType(coins, typeid(ItemCoin::CoinEntity), true, false);
    // All five start at the spawner's point, can be picked up in the air, and have x speeds within
    // 2.5 either way.
    ASSERT_EQ(coins.size(), 5u);
    std::set<double> speeds;
    for (Sprite* sprite : coins) {
        auto* coin = static_cast<ItemCoin::CoinEntity*>(sprite);
        EXPECT_EQ(coin->GetX(), 250);
        EXPECT_EQ(coin->GetY(), 60);
        EXPECT_TRUE(coin->IsPickableInAir());
        EXPECT_GE(coin->GetSpeedX(), -2.5);
        EXPECT_LE(coin->GetSpeedX(), 2.5);
        speeds.insert(coin->GetSpeedX());
    }
    EXPECT_GT(speeds.size(), 1u) << "each coin draws its own speed";
}

// Found on the map, a story item does what finding it does: the mystery liquid sets its flag.
TEST_F(StoryItemEntityTest, AStoryItemPickedUpFromTheMapRunsItsFindingHook) {
    // The liquid needs an item row, so one is added to the sample rows.
    AddItemRows({u"ItemMysteryLiquid"});
    PlayerForItems* player = Player(200);
    RefObj<ItemEntity> liquid;
    DropItemAt(MakeOwnedItem(u"ItemMysteryLiquid"), 100, kGround - 20, 0, &liquid);
    held_.push_back(liquid);
    Land(liquid.Get());
    // The flag is still unset while the liquid lies on the map; picking it up at x 104 sets it to
    // 1.
    EXPECT_EQ(LiquidFlag(), 0);
    player->SetX(104);
    Step(2);
    ASSERT_EQ(player->GetItemList().size(), 1u);
    EXPECT_TRUE(liquid.Get()->IsRemoved());
    EXPECT_EQ(LiquidFlag(), 1);
}

// The rod in her bag draws items dropped after it to her, the magnet draws landed coins; without
// them both lie where they fell.
TEST_F(ItemEntityTest, TheRodDrawsDroppedItemsAndTheMagnetCoinsToHer) {
    const struct {
        const char16_t* held;
        bool itemDrawn, coinDrawn;
    } cases[] = {{nullptr, false, false}, {u"ItemRod", true, false}, {u"ItemMagnet", false, true}};
    AddItemRows({u"ItemRod", u"ItemMagnet"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held ? ToUtf8(c.held) : "nothing");
        PlayerForItems* player = Player(300);
        Step(); // her set-up empties her bag
        if (c.held) {
            player->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(c.held));
        }
        ItemEntity* herb = Drop(100, kGround - 20, 0);
        Mover at;
        at.SetX(40);
        at.SetY(kGround - 20);
        CommonUse::SpawnCoins(at, 1);
        auto* coin = FirstOnMap<ItemCoin::CoinEntity>();
        ASSERT_NE(coin, nullptr);
        // Zero x speed, so the coin lands where it spawned and any later movement comes from the
        // magnet.
        coin->SetSpeedX(0.0);
        Land(herb);
        for (int i = 0; i < 100 && coin->GetState() != ItemEntity::kLanded; ++i) {
            Step();
        }
        // Positions once both have landed. Drawn means moving more than 10 toward her at 300
        // within five steps.
        const double herbX = herb->GetX(), coinX = coin->GetX();
        Step(5);
        EXPECT_EQ(herb->GetX() > herbX + 10, c.itemDrawn) << herb->GetX();
        EXPECT_EQ(coin->GetX() > coinX + 10, c.coinDrawn) << coin->GetX();
        // Removing all three sprites and stepping once clears the map for the next case.
        map_->RemoveSprite(player);
        map_->RemoveSprite(herb);
        map_->RemoveSprite(coin);
        Step();
    }
}

} // namespace
