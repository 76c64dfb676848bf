/*
 * Tests treasure boxes and trap boxes made from generator parameters on the item map fixture.
 * Strikes use up a box's hit points and open it, an opened box drops its item and blinks until
 * removed, a set flag removes a taken box, an item may appear at once, and a trap reads its attack
 * from an enemy row. Put builds each box through its Create factory and keeps a second reference
 * in held_, so tests can still read a box after it leaves the map. Step advances the world between
 * checks.
 */
#include "MapItemWorld.h"

#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemBase.h"
#include "items/ItemEntity.h"
#include "world/EffectHitmark.h"
#include "world/TrapTreasureBox.h"
#include "world/TreasureBox.h"

namespace {

// The flags of the test store: 0 Nothing, 1 Opening.
constexpr int32_t kNothing = 0;
// "Opening" is the second flag row, so a box naming it uses GameFlags[1].
constexpr int32_t kBoxFlag = 1;

class TreasureBoxTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        // Subclasses push rows into extra_ before calling this SetUp, because the store is staged
        // here from them.
        Stage(extra_);
    }
    void TearDown() override {
        // The references kept by Put are dropped before the base fixture tears down the world the
        // boxes were put in.
        held_.clear();
        MapItemWorld::TearDown();
    }
    // A box made by its generator's creator from special parameters, standing on the ground.
    template <class Box = TreasureBox> Box* Put(ParamMap params, double x = 64) {
        RefObj<SendValue> info(new CommonUse::SpriteGeneratorInfo(u"", std::move(params)));
        // Create returns a base reference, so it is cast back to the box type the test asked for.
        RefObj<Box> box = Box::Create(info).template CastTo<Box>();
        box.Get()->SetX(x);
        box.Get()->SetY(kGround - 1);
        map_->AddSprite(box.template CopyAsBase<Sprite>());
        // This extra reference keeps the box alive after it is removed from the map, so IsRemoved
        // and GetState stay readable.
        held_.push_back(box.template CopyAsBase<Sprite>());
        return box.Get();
    }
    static ParamMap
    Params(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
        ParamMap params;
        for (const auto& [name, value] : pairs) {
            // Every value is passed as a string; numbers such as hp are read from the text by the
            // box.
            params.emplace(name, ThreeTypesHolder(std::u16string(value)));
        }
        return params;
    }

    std::vector<writers::TextEntry> extra_;
    std::vector<RefObj<Sprite>> held_;
};

TEST_F(TreasureBoxTest, StrikesShakeTheBoxUntilItsHitPointsAreUsedUp) {
    const struct {
        const char16_t* hp;
        int strikesToOpen; // 0: never
    } cases[] = {{u"3", 3}, {u"1", 1}, {u"0", 0}, {u"-2", 0}};
    for (const auto& c : cases) {
        TreasureBox* box =
            Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Nothing"}, {u"hp", c.hp}}));
        Step();
        for (int strike = 1; strike <= 4; ++strike) {
            EXPECT_TRUE(box->OnDammaged(nullptr, 5));
            const bool opens = strike == c.strikesToOpen;
            // For hp 3: strikes 1 and 2 leave the box closed and shaking for kShakeFrames, strike
            // 3 opens it and the loop stops.
            EXPECT_EQ(box->GetState(), opens || (c.strikesToOpen && strike > c.strikesToOpen)
                                           ? TreasureBox::kOpened
                                           : TreasureBox::kClosed)
                << "hp " << ToUtf8(c.hp) << " strike " << strike;
            if (!c.strikesToOpen || strike < c.strikesToOpen) {
                EXPECT_EQ(box->GetShake(), TreasureBox::kShakeFrames);
            }
            if (c.strikesToOpen && strike >= c.strikesToOpen) {
                break;
            }
        }
        EXPECT_EQ(CountOnMap<ItemEntity>(), c.strikesToOpen ? 1u : 0u) << "hp " << ToUtf8(c.hp);
        // The box and any dropped herb are taken off and a step is run, so the next case starts on
        // an empty map.
        map_->RemoveSprite(box);
        if (ItemEntity* herb = FirstOnMap<ItemEntity>()) {
            map_->RemoveSprite(herb);
        }
        Step();
    }
}

TEST_F(TreasureBoxTest, AnOpenedBoxDropsItsItemBlinksAndGoes) {
    PlayerForItems* player = Player(250);
    TreasureBox* box = Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Opening"}}));
    Step();
    for (int i = 0; i < 3; ++i) {
        // Each strike counts one whatever its damage (the first test strikes for 5), so three
        // strikes open a box with the default hit points.
        box->OnDammaged(nullptr, 1);
    }
    ItemEntity* herb = FirstOnMap<ItemEntity>();
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(herb->GetX(), box->GetX());
    EXPECT_EQ(herb->GetY(), box->GetY());
    // The herb carries the box's flag, which is what marks the box as taken once she picks it up.
    EXPECT_EQ(herb->GetPickUpFlag(), kBoxFlag);
    EXPECT_EQ(herb->GetDefinition(), FindItemDefinition(u"ItemHerb"));
    std::vector<bool> shown;
    for (int i = 0; i < TreasureBox::kOpenFrames; ++i) {
        Step();
        shown.push_back(box->IsVisible());
    }
    // Over the opening frames the box alternates shown, hidden, shown, and is removed by the end.
    EXPECT_EQ(shown[0], true);
    EXPECT_EQ(shown[1], false);
    EXPECT_EQ(shown[2], true);
    EXPECT_TRUE(box->IsRemoved());
    // Picking the herb up sets the box's flag.
    player->SetX(box->GetX() + 8);
    Step(40);
    EXPECT_EQ(player->GetItemList().size(), 1u);
    EXPECT_EQ(GameFlags[kBoxFlag], 1);
}

TEST_F(TreasureBoxTest, ABoxWhoseItemSheMayNotHaveTwiceOpensAndDropsNothing) {
    PlayerForItems* player = Player(250);
    // She already owns leather armour, which she may not hold twice, so this box opens but drops
    // nothing.
    player->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemLeatherArmor"));
    TreasureBox* box =
        Put(Params({{u"item", u"ItemLeatherArmor"}, {u"flag", u"Nothing"}, {u"hp", u"1"}}));
    Step();
    box->OnDammaged(nullptr, 1);
    EXPECT_EQ(box->GetState(), TreasureBox::kOpened);
    EXPECT_EQ(CountOnMap<ItemEntity>(), 0u);
    // A duplicate the row allows is dropped.
    player->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemHerb"));
    TreasureBox* herbBox =
        Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Nothing"}, {u"hp", u"1"}}));
    Step();
    herbBox->OnDammaged(nullptr, 1);
    EXPECT_EQ(CountOnMap<ItemEntity>(), 1u);
}

TEST_F(TreasureBoxTest, ASetFlagRemovesTheBoxInItsFirstUpdate) {
    GameFlags[kBoxFlag] = 1;
    TreasureBox* taken = Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Opening"}}));
    TreasureBox* always = Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Nothing"}}), 128);
    // Set after the boxes are placed but before their first update, to show that a box naming
    // "Nothing" stays even when that flag reads 1.
    GameFlags[kNothing] = 1; // "Nothing" never counts as set
    Step();
    EXPECT_TRUE(taken->IsRemoved());
    EXPECT_FALSE(always->IsRemoved());
}

TEST_F(TreasureBoxTest, AnItemThatAppearsAtOnceIsDroppedWithoutABox) {
    TreasureBox* box = Put(Params(
        {{u"item", u"ItemHerb"}, {u"flag", u"Nothing"}, {u"immediately_appear_item", u"1"}}));
    Step();
    EXPECT_TRUE(box->IsRemoved());
    EXPECT_EQ(CountOnMap<ItemEntity>(), 1u);
    // The trap box does not read it.
    TrapTreasureBox* trap = Put<TrapTreasureBox>(Params(
        {{u"item", u"ItemHerb"}, {u"flag", u"Nothing"}, {u"immediately_appear_item", u"1"}}));
    Step();
    EXPECT_FALSE(trap->IsRemoved());
}

TEST_F(TreasureBoxTest, ABoxMustNameADefinedFlag) {
    // A missing flag parameter or an undefined flag name ends the world.
    EXPECT_THROW(Put(Params({{u"item", u"ItemHerb"}})), WorldEnded);
    EXPECT_THROW(Put(Params({{u"item", u"ItemHerb"}, {u"flag", u"Field_Nowhere"}})), WorldEnded);
    // A box without an item is allowed: it keeps the default hit points and holds no item.
    TreasureBox* box = Put(Params({{u"flag", u"Nothing"}}));
    EXPECT_EQ(box->GetHitPoints(), TreasureBox::kDefaultHitPoints);
    EXPECT_EQ(box->GetItem().Get(), nullptr) << "no item: logged, drops nothing";
}

TEST_F(TreasureBoxTest, WithoutATrapTreasureRowTheTrapBitesForNothingAndIsLookedUpOnce) {
    Player(250);
    TrapTreasureBox* trap = Put<TrapTreasureBox>(Params({{u"flag", u"Nothing"}}));
    Step(3);
    EXPECT_EQ(trap->GetAttackPower(), 0);
    int lines = 0;
    for (const std::string& line : LogLines()) {
        lines += line.find("TrapTreasure") != std::string::npos ? 1 : 0;
    }
    // Three steps log the missing row only once, so the lookup is not repeated on each update.
    EXPECT_EQ(lines, 1);
}

class TrapTreasureBoxTest : public TreasureBoxTest {
protected:
    void SetUp() override {
        // Pushed before the base SetUp, which stages the store from extra_.
        extra_.push_back({u"敵情報", u"#define\\:id\\=TrapTreasure\\,attack_power\\=4"});
        TreasureBoxTest::SetUp();
    }
};

TEST_F(TrapTreasureBoxTest, HerTouchSpringsTheTrapWhichCountsTwoAFrameAndBites) {
    PlayerForItems* player = Player(250);
    TrapTreasureBox* trap = Put<TrapTreasureBox>(Params({{u"flag", u"Nothing"}}));
    Step();
    EXPECT_EQ(trap->GetAttackPower(), 4);
    EXPECT_EQ(trap->GetDirection(), 1);
    EXPECT_EQ(trap->GetState(), TreasureBox::kClosed);
    // She touches it: the trap springs in the hit step.
    player->SetX(trap->GetX() - 8);
    Step();
    EXPECT_EQ(trap->GetState(), TreasureBox::kSpringing);
    EXPECT_EQ(trap->GetCounter(), 0);
    Step();
    // Each step adds 2 to the counter, and each step she touches the box she is bitten for 4.
    EXPECT_EQ(trap->GetCounter(), 2) << "the open-box step and the animation both count";
    EXPECT_EQ(player->damage, (std::vector<int32_t>{4}));
    EXPECT_EQ(CountOnMap<EffectHitmark>(), 1u) << "a spark where the bite lands";
    Step();
    EXPECT_EQ(trap->GetCounter(), 4);
    EXPECT_EQ(player->damage.size(), 2u);
    // She steps away: the animation (8 images) ends with the counter at 8 and the box closes.
    player->SetX(250);
    // Two more steps take the counter from 4 to 8, the eighth image, after which the box closes
    // and the counter returns to 0 without another bite.
    Step(2);
    EXPECT_EQ(trap->GetState(), TreasureBox::kClosed);
    EXPECT_EQ(trap->GetCounter(), 0);
    EXPECT_EQ(player->damage.size(), 2u);
}

} // namespace
