/*
 * Tests for the lobbed weapons in LobbedWorld. They check the hammers', balloon's and bomb's
 * launch velocity for each angle and for a squat. They check where a hammer ends on an enemy, a
 * wall or the view's edge, together with its marks and sounds. They check the balloon's single hit
 * followed by one splash blow per frame, and the bomb's hit followed by blasts whose power is read
 * when each blast hits. Advance counts frames, and StruckEnemy stamps each blow with that count,
 * so the tests can check one blow per frame.
 */
#include "LobbedWorld.h"

#include "items/ItemBomb.h"
#include "items/ItemSteelHammer.h"
#include "items/ItemWaterBalloon.h"
#include "items/ItemWoodHammer.h"
#include "items/WeaponTorch.h"
#include "world/EffectHitmark.h"

#include <algorithm>
#include <cmath>

namespace {

class LobbedWeaponsTest : public LobbedWorld {
protected:
    // The entity's launch velocity, whichever lobbed kind it is.
    static bool Velocity(WeaponBase* entity, double& vx, double& vy) {
        if (auto* hammer = dynamic_cast<ItemWoodHammer::WoodHammerEntity*>(entity)) {
            vx = hammer->GetVx(), vy = hammer->GetVy();
        } else if (auto* balloon = dynamic_cast<ItemWaterBalloon::WaterBalloonEntity*>(entity)) {
            vx = balloon->GetVx(), vy = balloon->GetVy();
        } else if (auto* bomb = dynamic_cast<ItemBomb::BombEntity*>(entity)) {
            vx = bomb->GetVx(), vy = bomb->GetVy();
        } else {
            return false;
        }
        return true;
    }
    // Owns a new item of that id and equips it.
    void Equip(const std::u16string& id) {
        // Adds the item to her inventory and equips it, so later throws and blasts read this
        // weapon's power.
        RefObj<ItemBase> item = MakeOwnedItem(id);
        player_->AddItem(nullptr, nullptr, nullptr, item);
        player_->SetWeapon(item.Get());
    }
};

TEST_F(LobbedWeaponsTest, EachThrowLeavesAtItsSpeedForTheAngleAndTheSquat) {
    struct Case {
        const char16_t* id;
        int32_t angle;
        bool squat;
        double vx, vy;
        const char* sound;
    };
    // Squatting halves the rise of the wood hammer (−4 to −2), the balloon (−5 to −2.5) and the
    // bomb (−6 to −3), but not of the steel hammer. A throw at 90 (downward) leaves at 0, 0, and a
    // throw at 270 keeps only the vertical speed.
    const Case cases[] = {
        {u"ItemWoodHammer", 0, false, 6.0, -4.0, "slash"},
        {u"ItemWoodHammer", 0, true, 6.0, -2.0, "slash"},
        {u"ItemWoodHammer", 180, false, -6.0, -4.0, "slash"},
        {u"ItemWoodHammer", 270, false, 0.0, -4.0, "slash"},
        {u"ItemWoodHammer", 90, false, 0.0, 0.0, "slash"},
        {u"ItemWoodHammer", 45, false, 6.0, -4.0, "slash"}, // as a throw to the right
        {u"ItemSteelHammer", 0, false, 4.0, -6.0, "slash"},
        {u"ItemSteelHammer", 0, true, 4.0, -6.0, "slash"},
        {u"ItemSteelHammer", 180, true, -4.0, -6.0, "slash"},
        {u"ItemWaterBalloon", 0, false, 4.0, -5.0, "throw2"},
        {u"ItemWaterBalloon", 0, true, 4.0, -2.5, "throw2"},
        {u"ItemWaterBalloon", 180, false, -4.0, -5.0, "throw2"},
        {u"ItemWaterBalloon", 270, false, 0.0, -5.0, "throw2"},
        {u"ItemWaterBalloon", 90, true, 0.0, 0.0, "throw2"},
        {u"ItemBomb", 0, false, 4.0, -6.0, "throw2"},
        {u"ItemBomb", 0, true, 4.0, -3.0, "throw2"},
        {u"ItemBomb", 180, false, -4.0, -6.0, "throw2"},
        {u"ItemBomb", 270, true, 0.0, -3.0, "throw2"},
        {u"ItemBomb", 90, false, 0.0, 0.0, "throw2"},
    };
    for (const Case& c : cases) {
        // Labels each failure with its item, angle and squat, because every case shares one loop.
        SCOPED_TRACE(ToUtf8(c.id) + " at " + std::to_string(c.angle) +
                     (c.squat ? " squatting" : ""));
        player_->SetActionMode(c.squat ? Heroine::kSquatAttack : Heroine::kStandAttack);
        WeaponBase* entity = Throw(c.id, *player_, c.angle);
        ASSERT_NE(entity, nullptr);
        double vx = 0, vy = 0;
        ASSERT_TRUE(Velocity(entity, vx, vy));
        EXPECT_EQ(vx, c.vx);
        EXPECT_EQ(vy, c.vy);
        EXPECT_EQ(entity->GetX(), handX_);
        EXPECT_EQ(entity->GetY(), handY_);
        // Each throw must produce exactly its own sound and nothing left over from the case
        // before.
        EXPECT_EQ(Played(), std::vector<std::string>{c.sound});
    }
    // The hammers fly just in front of her.
    auto* hammer = Throw<ItemWoodHammer::WoodHammerEntity>(u"ItemSteelHammer", *player_, 0);
    ASSERT_NE(hammer, nullptr);
    // The hammer sits just 0.0001 below her z value.
    EXPECT_DOUBLE_EQ(hammer->GetZ(), player_->GetZ() - 0.0001);
}

TEST_F(LobbedWeaponsTest, AHammerEndsOnAnEnemyBeforeAWallAndMarksWallsAndTheViewsEdge) {
    // Enemy and wall both where the hammer arrives in its first frame: the enemy is hit.
    StruckEnemy* enemy = PutEnemy(handX_ + 6, handY_ - 4);
    // The wall's left edge is at the hand and it is 16 wide. This covers the hammer's first-frame
    // point (hand + 6, hand − 4) exactly where the enemy stands, so the enemy must be chosen over
    // the wall.
    WallBlock* wall = PutWall(handX_);
    Step();
    auto* hammer = Throw<ItemWoodHammer::WoodHammerEntity>(u"ItemWoodHammer", *player_, 0);
    ASSERT_NE(hammer, nullptr);
    // The throw's own sound is discarded here, so the later check sees only what the impact plays.
    Played();
    Advance();
    // With nothing equipped, the blow is her attack alone, which is 1 at the multiplier of 1.0 set
    // in SetUp.
    EXPECT_EQ(enemy->Powers(), std::vector<int32_t>{1}) << "nothing equipped: her attack";
    EXPECT_TRUE(hammer->IsRemoved());
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "no thud on an enemy";
    EXPECT_EQ(CountOnMap<EffectHitmark>(), 1u);

    // The wall alone: a thud and a mark where the hammer is.
    map_->RemoveSprite(enemy);
    Advance(12);
    hammer = Throw<ItemWoodHammer::WoodHammerEntity>(u"ItemWoodHammer", *player_, 0);
    Played();
    Advance();
    EXPECT_TRUE(hammer->IsRemoved());
    EXPECT_EQ(Played(), std::vector<std::string>{"hammer"});
    EffectHitmark* mark = FirstOnMap<EffectHitmark>();
    ASSERT_NE(mark, nullptr);
    // After one frame the wood hammer has moved by its velocity (6, −4), and the mark is placed at
    // that point.
    EXPECT_EQ(mark->GetX(), handX_ + 6);
    EXPECT_EQ(mark->GetY(), handY_ - 4);

    // Out of view: a mark where it left, no sound.
    map_->RemoveSprite(wall);
    Advance(12);
    auto* steel = Throw<ItemWoodHammer::WoodHammerEntity>(u"ItemSteelHammer", *player_, 0);
    // The hammer is moved far outside the view. The steel hammer's vx of 4 then puts the mark at
    // −3000 + 4 after one frame.
    steel->SetX(-3000);
    Played();
    Advance();
    EXPECT_TRUE(steel->IsRemoved());
    EXPECT_EQ(Played(), std::vector<std::string>{});
    mark = FirstOnMap<EffectHitmark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetX(), -3000 + 4.0);
}

TEST_F(LobbedWeaponsTest, ABalloonStrikesOnceThenItsSplashWetsTheEnemyEveryFrameUntilItEnds) {
    StruckEnemy* enemy = PutEnemy(handX_, handY_ + 40, u"bigbox");
    Step();
    // Thrown at 90 with velocity 0, 0 from directly above the 120-wide box, the balloon falls
    // straight onto it.
    auto* balloon = Throw<ItemWaterBalloon::WaterBalloonEntity>(u"ItemWaterBalloon", *player_, 90);
    ASSERT_NE(balloon, nullptr);
    Advance(30);
    EXPECT_TRUE(balloon->IsRemoved());
    const int splashFrames = kSplashImages * 2 - 1; // its last frame ends it
    // With 6 splash images the splash makes 6 × 2 − 1 = 11 blows, which with the balloon's own hit
    // gives 12.
    ASSERT_EQ(enemy->blows.size(), 1u + splashFrames);
    EXPECT_EQ(enemy->blows[0].power, 1);
    EXPECT_EQ(enemy->blows[0].attribute, 64) << "the balloon itself is Physical";
    for (int i = 1; i <= splashFrames; ++i) {
        EXPECT_EQ(enemy->blows[i].power, 1);
        EXPECT_EQ(enemy->blows[i].attribute, 2) << "the splash is Water";
        EXPECT_EQ(enemy->blows[i].frame, enemy->blows[0].frame + i) << "one a frame";
    }
    EXPECT_EQ(Live<ItemWaterBalloon::WaterBalloonSplash>().size(), 0u);
}

TEST_F(LobbedWeaponsTest, ABalloonLeavingTheViewMakesNoSplash) {
    auto* balloon = Throw<ItemWaterBalloon::WaterBalloonEntity>(u"ItemWaterBalloon", *player_, 0);
    // Moved out of view, the balloon is gone within three frames and leaves no splash.
    balloon->SetX(-3000);
    Advance(3);
    EXPECT_TRUE(balloon->IsRemoved());
    EXPECT_EQ(Live<ItemWaterBalloon::WaterBalloonSplash>().size(), 0u);
}

TEST_F(LobbedWeaponsTest, ABombHitsOnceThenTenBlastsOneAFrameEachWithThePowerAtItsHit) {
    // Big enough to lie in two of the hit checker's cells, which list it twice.
    StruckEnemy* enemy = PutEnemy(handX_ + 40, handY_, u"bigbox");
    Equip(u"ItemBomb");
    Step();
    auto* bomb = Throw<ItemBomb::BombEntity>(u"ItemBomb", *player_, 0);
    ASSERT_NE(bomb, nullptr);
    Played();
    Advance();
    // A single blow shows that the enemy being listed twice by the hit checker does not make it
    // struck twice.
    ASSERT_EQ(enemy->blows.size(), 1u);
    EXPECT_EQ(enemy->blows[0].power, 10 + 1) << "the bomb's power and her attack";
    EXPECT_EQ(enemy->blows[0].attribute, 64);
    EXPECT_EQ(Played(), std::vector<std::string>{"bomb1"});
    // Another weapon from now on: each blast deals what it gives at the blast's hit, its own
    // hook included.
    Equip(u"ItemTestBlade");
    // After the bomb's hit, the weapon is switched to the test blade, whose power is 5, before any
    // blast lands.
    Advance(20);
    ASSERT_EQ(enemy->blows.size(), 1u + ItemBomb::kBlasts);
    for (int i = 1; i <= ItemBomb::kBlasts; ++i) {
        EXPECT_EQ(enemy->blows[i].power, 5 + 1 + 100);
        EXPECT_EQ(enemy->blows[i].attribute, 1) << "Fire";
        // The first blast lands two frames after the bomb's hit, and each later blast one frame
        // after the one before.
        EXPECT_EQ(enemy->blows[i].frame, enemy->blows[0].frame + 1 + i) << "one a frame";
    }
    // Twenty frames is long enough for every blast to have finished and left the map.
    EXPECT_EQ(CountOnMap<ItemBomb::BombBlast>(), 0u);
}

TEST_F(LobbedWeaponsTest, ABombLeavingTheViewStillExplodesThereWithAMarkAndItsSound) {
    auto* bomb = Throw<ItemBomb::BombEntity>(u"ItemBomb", *player_, 0);
    bomb->SetX(-3000);
    // Unlike the balloon, a bomb that leaves the view still explodes. It plays "bomb1" and leaves
    // a mark at −3000 + 4, which is its vx of 4 after one frame.
    EXPECT_EQ(Played(), std::vector<std::string>{"throw2"});
    Advance();
    EXPECT_TRUE(bomb->IsRemoved());
    EXPECT_EQ(Played(), std::vector<std::string>{"bomb1"});
    EffectHitmark* mark = FirstOnMap<EffectHitmark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetX(), -3000 + 4.0);
    std::set<uint64_t> blasts;
    // Serial numbers are collected over 15 frames so each blast is counted once, however long it
    // stays alive. Every blast must stay within 20 of the mark.
    for (int i = 0; i < 15; ++i) {
        Advance();
        for (ItemBomb::BombBlast* blast : Live<ItemBomb::BombBlast>()) {
            blasts.insert(blast->GetSerial());
            EXPECT_GE(blast->GetX(), -3000 + 4.0 - 20);
            EXPECT_LE(blast->GetX(), -3000 + 4.0 + 20);
        }
    }
    EXPECT_EQ(blasts.size(), static_cast<size_t>(ItemBomb::kBlasts));
}

} // namespace
