// The mushroom: it grows out of the ground for 100 frames before it can be taken, gives
// "ItemMushroom" to the player standing or walking over it, with its message and her event, and
// stays silently where it is when her bag is full.
#include "MapItemWorld.h"

#include "items/ItemBase.h"
#include "items/Mushroom.h"

namespace {

class MushroomTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        rows.push_back(u"#item\\:id\\=ItemMushroom\\,name\\=ダンジョン茸\\,description\\="
                       u"\\,price\\=5\\,command\\=Eat/Drop\\,image_name\\=アイテム_ダンジョン茸"
                       u"\\,item_type\\=HealItem\\,food_heal\\=0.2\\,allow_duplicate\\=1");
        LoadTestItems(rows);
        Stage();
    }
    void TearDown() override {
        mushroom_.Release();
        MapItemWorld::TearDown();
    }
    // Kept, so that it can be read after it has left the map.
    Mushroom* Grow(double x) {
        mushroom_ = RefObj<Mushroom>(new Mushroom);
        mushroom_.Get()->SetX(x);
        mushroom_.Get()->SetY(kGround - 1);
        map_->AddSprite(mushroom_.CopyAsBase<Sprite>());
        return mushroom_.Get();
    }
    static size_t Mushrooms(const Heroine& heroine) {
        size_t n = 0;
        for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
            n += item.Get()->GetId() == Mushroom::kItemId ? 1 : 0;
        }
        return n;
    }

    RefObj<Mushroom> mushroom_;
};

TEST_F(MushroomTest, ItGrowsForAHundredFramesBeforeSheCanTakeItWithItsMessageAndHerEvent) {
    PlayerForItems* player = Player(100);
    Mushroom* mushroom = Grow(100);
    EXPECT_EQ(mushroom->GetScale(), 0.0);
    Step(99);
    EXPECT_LT(mushroom->GetScale(), 1.0);
    EXPECT_EQ(Mushrooms(*player), 0u) << "still growing, she stands on it untouched";
    Step(3);
    EXPECT_EQ(mushroom->GetScale(), 1.0);
    EXPECT_EQ(Mushrooms(*player), 1u);
    EXPECT_TRUE(mushroom->IsRemoved());
    EXPECT_EQ(window_.Get()->GetText(), u"ダンジョン茸を見つけた。");
    EXPECT_EQ(player->GetCmdInfo().scriptKey, Mushroom::kScript);
    EXPECT_EQ(player->GetCmdInfo().label, Mushroom::kFoundLabel);
}

TEST_F(MushroomTest, OnlyAPlayerStandingOrWalkingTakesIt) {
    const struct {
        int32_t mode;
        bool taken;
    } cases[] = {{Heroine::kStand, true},    {Heroine::kMove, true},
                 {Heroine::kJump, false},    {Heroine::kStandAttack, false},
                 {Heroine::kDammage, false}, {Heroine::kCommandModeExecuting, false}};
    for (const auto& c : cases) {
        PlayerForItems* player = Player(250);
        Mushroom* mushroom = Grow(100);
        Step(101);
        player->SetActionMode(c.mode);
        player->SetX(100);
        Step(2);
        EXPECT_EQ(Mushrooms(*player), c.taken ? 1u : 0u) << "mode " << c.mode;
        EXPECT_EQ(mushroom->IsRemoved(), c.taken) << "mode " << c.mode;
        if (c.taken) {
            player->EndEvent(); // as her event's "#exit" does, which lets the map run again
        }
        map_->RemoveSprite(player);
        map_->RemoveSprite(mushroom);
        Step();
    }
}

TEST_F(MushroomTest, AFullBagLeavesItWhereItIsWithoutAWord) {
    PlayerForItems* player = Player(250);
    Mushroom* mushroom = Grow(100);
    Step(101);
    player->SetItemCapacity(0); // after her set-up, which resets it
    window_.Get()->SetText(u"");
    player->SetX(100);
    Step(5);
    EXPECT_EQ(Mushrooms(*player), 0u);
    EXPECT_FALSE(mushroom->IsRemoved());
    EXPECT_EQ(mushroom->GetY(), kGround - 1);
    EXPECT_EQ(window_.Get()->GetText(), u"");
    EXPECT_TRUE(player->GetCmdInfo().label.empty());
}

} // namespace
