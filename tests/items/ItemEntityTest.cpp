#include "MapItemWorld.h"

#include "base/RefObjCleaner.h"
#include "framework/MapItemServices.h"
#include "items/ItemBase.h"
#include "items/ItemCoin.h"
#include "items/ItemEntity.h"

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
        for (int i = 0; i < 100 && entity->GetState() != ItemEntity::kLanded; ++i) {
            Step();
        }
        ASSERT_EQ(entity->GetState(), ItemEntity::kLanded);
    }

    // Kept so that a removed entity can still be read.
    std::vector<RefObj<ItemEntity>> held_;
};

TEST_F(ItemEntityTest, ADroppedItemPopsUpLandsOnTheGroundAndIsTakenByTheStandingHeroine) {
    PlayerForItems* player = Player(200);
    ItemEntity* herb = Drop(40);
    Step();
    EXPECT_LT(herb->GetY(), 60.0) << "it pops up first";
    Land(herb);
    EXPECT_EQ(herb->GetY(), kGround - 1);
    EXPECT_EQ(herb->GetX(), 40);
    // She walks over it.
    player->SetX(44);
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
        ItemEntity* herb = Drop(100, kGround - 20, 0);
        Step(30);
        EXPECT_EQ(player->GetItemList().size(), c.taken ? 1u : 0u) << "mode " << c.mode;
        EXPECT_EQ(GameFlags[0], 0) << "flag \"Nothing\" is never set";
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
    EXPECT_NEAR(herb->GetX(), before + (300 - before) / 10, 1e-9);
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
    owned.Release();
    EXPECT_EQ(entity.Get()->GetSource(), nullptr);
}

TEST_F(ItemEntityTest, ACoinIsTakenInAnyModeEvenInTheAir) {
    PlayerForItems* player = Player(100);
    Step(); // her set-up resets her coins
    player->SetCoins(7);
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
    CommonUse::SpawnCoins(at, 0);
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 0u);
    CommonUse::SpawnCoins(at, 5);
    std::vector<Sprite*> coins;
    map_->CollectSpritesByType(coins, typeid(ItemCoin::CoinEntity), true, false);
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

} // namespace
