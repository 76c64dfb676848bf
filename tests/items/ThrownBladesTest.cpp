/*
 * Tests the five thrown weapons through WeaponWorld's Throw. SetUp loads each one as a long-range
 * weapon of power 2, puts the player at (100, 90), runs her start frame and reads her hand
 * position. Each test throws at a given angle in degrees and checks the entity that comes out:
 * where it leaves from, its speed and angle, the sounds played, and how often it damages TargetBox
 * targets. With multiplier 1.0 and nothing equipped, every expected hit is 1.
 */
#include "WeaponTestWorld.h"

#include "items/ItemChakram.h"
#include "items/ItemCross.h"
#include "items/ItemElectricMes.h"
#include "items/ItemKunai.h"
#include "items/ItemShuriken.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class ThrownBladesTest : public WeaponWorld {
protected:
    void SetUp() override {
        WeaponWorld::SetUp();
        std::vector<std::u16string> rows = SampleItemRows();
        for (const char16_t* id :
             {u"ItemKunai", u"ItemShuriken", u"ItemChakram", u"ItemElectricMes", u"ItemCross"}) {
            rows.push_back(u"#item\\:id\\=" + std::u16string(id) +
                           u"\\,name\\=刃\\,description\\=\\,price\\=0\\,command\\=Equip"
                           u"\\,image_name\\=アイテム_ナイフ\\,item_type\\=Weapon\\,power\\=2"
                           u"\\,attack_range\\=Long\\,allow_duplicate\\=1");
        }
        LoadTestItems(rows);
        player_ = Player(100);
        player_->SetY(90);
        Step(); // her start
        // Every damage expectation of 1 in this file rests on this multiplier.
        player_->SetAttackMultiplier(1.0);
        // Part 2 is read once, after her start, as the hand position that the thrown entities are
        // compared with.
        player_->GetPartPosition(2, handX_, handY_);
    }
    // Unlike Live, this keeps removed sprites, so a count covers everything the throw ever put on
    // the map.
    template <class T> std::vector<T*> AllOnMap() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* sprite : found) {
            out.push_back(static_cast<T*>(sprite));
        }
        return out;
    }

    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
};

TEST_F(ThrownBladesTest, AKunaiVolleyFansOutFromThePlayersHandWhoeverThrowsIt) {
    // Another heroine asks; the volley still leaves the player's hand.
    auto* other = new PlainHeroine(false);
    RefObj<Sprite> otherHandle(other);
    other->SetX(10);
    other->SetY(20);
    EXPECT_EQ(Throw(u"ItemKunai", *other, 180), nullptr) << "the item puts them on the map itself";
    const auto kunai = AllOnMap<ItemKunai::WeaponKunai>();
    ASSERT_EQ(kunai.size(), 3u);
    std::set<long> degrees;
    for (ItemKunai::WeaponKunai* blade : kunai) {
        // Converts radians to whole degrees, so the three blades fall at 180 and 20 either side of
        // it.
        degrees.insert(std::lround(blade->GetAngle() / 0.017453292519943295));
        // Each blade flies at speed 12 along its own angle.
        EXPECT_NEAR(blade->GetVx(), std::cos(blade->GetAngle()) * 12.0, 1e-9);
        EXPECT_NEAR(blade->GetVy(), std::sin(blade->GetAngle()) * 12.0, 1e-9);
        EXPECT_EQ(blade->GetX(), handX_);
        EXPECT_EQ(blade->GetY(), handY_);
    }
    EXPECT_EQ(degrees, (std::set<long>{160, 180, 200}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"throw1", "throw1", "throw1"}));
}

TEST_F(ThrownBladesTest, AShurikenDriftsByAFixedHundredthAndSpins) {
    for (int i = 0; i < 20; ++i) {
        auto* star = Throw<ItemShuriken::ShurikenEntity>(u"ItemShuriken", *player_, 0);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->GetVx(), 10.0);
        EXPECT_GE(star->GetVy(), -3.0);
        EXPECT_LE(star->GetVy(), 3.0);
        // The vertical drift is a whole number of hundredths in [-3, 3], checked over 20 throws;
        // the horizontal speed is always 10 at angle 0.
        EXPECT_NEAR(star->GetVy() * 100, std::round(star->GetVy() * 100), 1e-9);
    }
    auto* star = Throw<ItemShuriken::ShurikenEntity>(u"ItemShuriken", *player_, 270);
    const double drift = star->GetVx();
    Step(2);
    // The drift is drawn at the throw and not redrawn per frame. After two Steps the angle is 2 ×
    // pi/4.
    EXPECT_EQ(star->GetVx(), drift) << "drawn once per throw";
    EXPECT_EQ(star->GetVy(), -10.0);
    EXPECT_NEAR(star->GetAngle(), 2 * 0.7853981633974483, 1e-12);
}

TEST_F(ThrownBladesTest, AChakramFacesRightAndDamagesEachEnemyOnceWhileItPassesThrough) {
    player_->SetDirection(1);
    // The target sits 40 left of the hand, so a ring thrown at 180 degrees with vx -10 reaches it
    // within the six Steps.
    TargetBox* target = PutTarget(handX_ - 40, handY_ + 8);
    auto* ring = Throw<ItemChakram::WeaponChakram>(u"ItemChakram", *player_, 180);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetDirection(), 0) << "it faces right whichever way she does";
    EXPECT_EQ(ring->GetVx(), -10.0);
    EXPECT_EQ(Played(), std::vector<std::string>{"slash"});
    Step(6);
    // Nothing equipped: her attack alone.
    EXPECT_EQ(target->powers, std::vector<int32_t>{1}) << "once for its whole life";
    EXPECT_FALSE(ring->IsRemoved());
}

// Three enemies met in the same frame are each struck once, and the ring flies on through.
TEST_F(ThrownBladesTest, AChakramStrikesEveryEnemyItMeetsInOneFrameOnce) {
    std::vector<TargetBox*> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(PutTarget(handX_ + 40, handY_ + 8));
    }
    auto* ring = Throw<ItemChakram::WeaponChakram>(u"ItemChakram", *player_, 0);
    ASSERT_NE(ring, nullptr);
    std::vector<size_t> struckAt;
    // The running total of hits across all three targets is kept per frame: the first nonzero
    // total must already be 3, and the last one still 3.
    for (int frame = 0; frame < 8; ++frame) {
        Step();
        size_t struck = 0;
        for (TargetBox* target : targets) {
            struck += target->powers.size();
        }
        struckAt.push_back(struck);
    }
    const auto first = std::find_if(struckAt.begin(), struckAt.end(), [](size_t n) { return n; });
    ASSERT_NE(first, struckAt.end()) << "never struck";
    EXPECT_EQ(*first, 3u) << "all three in the same frame";
    EXPECT_EQ(struckAt.back(), 3u) << "and never again";
    for (TargetBox* target : targets) {
        EXPECT_EQ(target->powers, std::vector<int32_t>{1});
    }
    EXPECT_FALSE(ring->IsRemoved());
}

TEST_F(ThrownBladesTest, AnElectricScalpelDamagesEveryEnemyItCrossesOnceWithThunder) {
    std::vector<TargetBox*> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(PutTarget(handX_ + 30 + i, handY_ + 8));
    }
    // In squat attack the scalpel starts 5 below the hand's y; the targets are spread 1 apart so
    // that one pass crosses all three.
    player_->SetActionMode(Heroine::kSquatAttack);
    auto* mes = Throw<ItemElectricMes::ElectricMesEntity>(u"ItemElectricMes", *player_, 0);
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->GetY(), handY_ + 5.0);
    EXPECT_EQ(mes->GetAttribute(), 4);
    EXPECT_EQ(Played(), std::vector<std::string>{"electrical"});
    Step(6);
    for (TargetBox* target : targets) {
        EXPECT_EQ(target->powers, std::vector<int32_t>{1});
    }
    EXPECT_FALSE(mes->IsRemoved());
}

TEST_F(ThrownBladesTest, ACrossTurnsBackAndIsCaughtOnlyOnItsWayHome) {
    auto* cross = Throw<ItemCross::CrossEntity>(u"ItemCross", *player_, 0);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->GetAttribute(), 16);
    Step();
    EXPECT_FALSE(cross->IsReturning());
    EXPECT_FALSE(cross->IsRemoved()) << "touching her on its way out";
    int frames = 1;
    // The 80-frame cap stops a cross that never comes back from looping forever; the loop counts
    // frames until it is removed.
    while (!cross->IsRemoved() && frames < 80) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(cross->IsRemoved());
    EXPECT_TRUE(cross->IsReturning());
    EXPECT_GT(frames, 25) << "it slows for 25 frames before it turns";
    // It must turn after more than 25 frames and be caught within 16 of the hand.
    EXPECT_LE(std::abs(cross->GetX() - handX_), 16.0) << "caught at her";
}

} // namespace
