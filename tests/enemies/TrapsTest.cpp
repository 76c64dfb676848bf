// The needle and the fire jet: piercing contact, blows that only flinch, the splash that puts a
// jet out, and jets that start out of step.
#include "BlocksWorld.h"

#include "enemies/EnemyFireJet.h"
#include "enemies/EnemyNeedle.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemBomb.h"
#include "items/ItemCoin.h"
#include "items/ItemWaterBalloon.h"
#include "items/ItemWoodHammer.h"
#include "world/EffectHitmark.h"

#include <algorithm>

namespace {

class TrapsTest : public BlocksWorld {
protected:
    // She wears the mail of power 3 with a defence of 4.
    void Armour() {
        // Defence is set before the mail is added and worn.
        player_->SetDefenceMultiplier(4.0);
        player_->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemTestMail"));
        // Uses the last item in the list, so it has to follow AddItem directly to pick up the mail
        // just added.
        player_->SetProtector(player_->GetItemList().back().Get());
    }
};

TEST_F(TrapsTest, ANeedleHurtsHerByItsWholeAttackWhateverHerDefenceAndProtector) {
    Armour();
    ParamMap params;
    // The row's x and y offset the needle from where it is put. It is put at her x − 6 and the
    // ground + 1, and so stands at her x and the ground − 1.
    SetParam(params, u"x", ThreeTypesHolder(6.0));
    SetParam(params, u"y", ThreeTypesHolder(-2.0));
    RefObj<SendValue> row(new CommonUse::SpriteGeneratorInfo(u"EnemyNeedle", params));
    EnemyNeedle* needle = Put<EnemyNeedle>(u"EnemyNeedle", player_->GetX() - 6, kGround + 1, row);
    EXPECT_EQ(needle->GetX(), player_->GetX()) << "offset by the row's x";
    EXPECT_EQ(needle->GetY(), kGround - 1) << "and y";
    // Two frames let the needle's contact with her land.
    Step(2);
    ASSERT_FALSE(player_->damage.empty());
    // 10 + her defence 4 + the mail's 3, which her own rule takes off again.
    EXPECT_EQ(player_->damage.front(), 17);
    EXPECT_GE(CountOnMap<EffectHitmark>(), 1u);
    player_->SetHitPoints(50);
    // The recorded 17 is applied here by hand to check what she finally loses.
    player_->ApplyDamage(needle, player_->damage.front());
    // From 50 she keeps 40: she loses only the needle's attack of 10.
    EXPECT_EQ(player_->GetHitPoints(), 40);
}

TEST_F(TrapsTest, BlowsOnlyMakeTheNeedleFlinchAndNeverKillIt) {
    EnemyNeedle* needle = Put<EnemyNeedle>(u"EnemyNeedle", 250, kGround - 1);
    Step(2);
    // Drops the sounds played so far, so the count at the end sees only the three blows.
    Played();
    for (Sprite* attacker : {static_cast<Sprite*>(Sword()),
                             static_cast<Sprite*>(Make<ItemWoodHammer::WoodHammerEntity>()),
                             static_cast<Sprite*>(Make<ItemBomb::BombBlast>())}) {
        // Each of the three blows deals 500, yet its hit points stay at 1.0 afterwards.
        EXPECT_TRUE(needle->OnDammaged(attacker, 500)) << "taken, so weapons mark the hit";
        EXPECT_EQ(needle->GetMode(), EnemyBase::Dammage);
        Step();
        // The flinch lasts a single frame before it is back in Move.
        EXPECT_EQ(needle->GetMode(), EnemyBase::Move);
    }
    EXPECT_EQ(needle->GetHp(), 1.0);
    EXPECT_FALSE(needle->IsDefeated());
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "enemy_dammage"), 3);
}

TEST_F(TrapsTest, AFireJetBurnsUntilASplashPutsItOutThenShrinksAwayIn20Frames) {
    EnemyFireJet* jet = Put<EnemyFireJet>(u"EnemyFireJet", player_->GetX(), kGround - 1);
    Step(11); // at most 9 frames of waiting
    ASSERT_EQ(jet->GetMode(), EnemyBase::Move);
    ASSERT_FALSE(player_->damage.empty());
    EXPECT_EQ(player_->damage.back(), 8);
    EXPECT_EQ(jet->GetAttribute(), 1) << "Fire";
    for (Sprite* attacker : {static_cast<Sprite*>(Sword()),
                             static_cast<Sprite*>(Make<ItemWoodHammer::WoodHammerEntity>()),
                             static_cast<Sprite*>(Make<ItemBomb::BombBlast>())}) {
        // Each blow is taken but changes nothing: the jet does not flinch, loses no hit points and
        // stays lit.
        EXPECT_TRUE(jet->OnDammaged(attacker, 500));
        EXPECT_EQ(jet->GetMode(), EnemyBase::Move) << "no flinch";
        EXPECT_EQ(jet->GetHp(), 1.0);
        EXPECT_FALSE(jet->IsPutOut());
    }
    // A splash of power 1 puts the jet out, where blows of 500 did not.
    EXPECT_TRUE(jet->OnDammaged(Make<ItemWaterBalloon::WaterBalloonSplash>(), 1));
    EXPECT_TRUE(jet->IsPutOut());
    // Her damage list is emptied here so the last check sees only hits after the splash.
    player_->damage.clear();
    // After 19 frames the jet still stands, with its scale down to 0.05. The 20th frame removes
    // it.
    Step(19);
    EXPECT_FALSE(jet->IsRemoved());
    EXPECT_NEAR(jet->GetScale(), 0.05, 1e-9);
    Step();
    EXPECT_TRUE(jet->IsRemoved()) << "gone 20 frames after the splash";
    EXPECT_TRUE(player_->damage.empty()) << "harmless from the splash on";
    // The jet drops no coin when it goes.
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 0u);
}

TEST_F(TrapsTest, JetsPlacedTogetherStartOneToNineFramesApart) {
    std::vector<EnemyFireJet*> jets;
    for (int i = 0; i < 12; ++i) {
        // Twelve jets 16 apart, from x 20 to x 196, all put in the same frame.
        jets.push_back(Put<EnemyFireJet>(u"EnemyFireJet", 20 + 16 * i, 40));
    }
    // Each update of its opening is one frame of its wait.
    std::vector<int> started(jets.size(), 0);
    // Over ten frames, records the first frame on which each jet is in Move. 0 means it has not
    // started yet.
    for (int frame = 1; frame <= 10; ++frame) {
        Step();
        for (size_t i = 0; i < jets.size(); ++i) {
            if (!started[i] && jets[i]->GetMode() == EnemyBase::Move) {
                started[i] = frame;
            }
        }
    }
    for (size_t i = 0; i < jets.size(); ++i) {
        // A jet that starts on frame f has an opening delay of f − 1, so the delays seen run from
        // 0 to 8.
        EXPECT_EQ(started[i], jets[i]->GetOpeningDelay() + 1) << i;
        EXPECT_GE(started[i], 1);
        EXPECT_LE(started[i], 9);
    }
    // At least two of the twelve start on different frames.
    EXPECT_GT(*std::max_element(started.begin(), started.end()),
              *std::min_element(started.begin(), started.end()))
        << "out of step";
}

} // namespace
