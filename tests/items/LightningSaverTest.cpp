/*
 * Tests for the lightning saver. They check the thrown blade's speed, attribute, start point and
 * sound for each throw angle and for squatting. They check that the blade passes through enemies,
 * striking each once and leaving one spark per enemy. They also check the spark's power by player
 * level and its grow, hold and shrink timing. NotingTarget records every attacker so blade hits
 * and spark hits can be counted apart. The fixture sets the player up at x 40, y 90, steps once,
 * and then reads her hand position, which the throws start from.
 */
#include "ArsenalWorld.h"

#include "items/ItemLightningSaver.h"

#include <cmath>

namespace {

using Saver = ItemLightningSaver::LightningSaver;
using Spark = ItemLightningSaver::LightningEffect;

// A stand-in enemy that notes who struck it.
class NotingTarget : public TargetBox {
public:
    // Each attacker is recorded before the base handling runs. Returning takes lets a target
    // report that it took no damage, as the invincible middle target does.
    bool OnDammaged(Sprite* attacker, int32_t power) override {
        attackers.push_back(attacker);
        TargetBox::OnDammaged(attacker, power);
        return takes;
    }
    // Counts hits by the attacker's dynamic type, which separates blade hits from spark hits.
    template <class T> size_t StruckBy() const {
        return std::count_if(attackers.begin(), attackers.end(),
                             [](Sprite* s) { return dynamic_cast<T*>(s) != nullptr; });
    }
    std::vector<Sprite*> attackers;
    bool takes = true;
};

class LightningSaverTest : public ArsenalWorld {
protected:
    void SetUp() override {
        ArsenalWorld::SetUp();
        player_ = Player(40);
        player_->SetY(90);
        Step(); // her start
        player_->SetAttackMultiplier(1.0);
        // Part 2's position is taken only after her first update, because the throw assertions
        // compare start points against it.
        player_->GetPartPosition(2, handX_, handY_);
    }
    NotingTarget* PutNotingTarget(double x, double y) {
        auto* target = Add<NotingTarget>(map_, x, y);
        target->SetCharacter(FindSpriteCharacter(u"box"));
        target->SetImage(u"box", 0);
        return target;
    }

    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
};

TEST_F(LightningSaverTest, TheBladeFliesStraightAndMirroredToTheLeft) {
    Saver* right = Throw<Saver>(u"ItemLightningSaver", *player_, 0);
    ASSERT_NE(right, nullptr);
    // At angle 0 the speed is 10 to the right, and attribute 16 is the value the test labels
    // Light.
    EXPECT_EQ(right->GetVx(), 10.0);
    EXPECT_EQ(right->GetAttribute(), 16) << "Light";
    EXPECT_EQ(right->GetX(), handX_);
    EXPECT_EQ(Played(), std::vector<std::string>{"lightning_savor"});
    player_->SetActionMode(Heroine::kSquatAttack);
    Saver* left = Throw<Saver>(u"ItemLightningSaver", *player_, 180);
    EXPECT_EQ(left->GetVx(), -10.0);
    EXPECT_EQ(left->GetDirection(), 1);
    EXPECT_EQ(left->GetAngle(), 0.0) << "mirrored, not turned";
    EXPECT_EQ(left->GetY(), handY_ + 5.0) << "lower when she squats";
    Saver* up = Throw<Saver>(u"ItemLightningSaver", *player_, 270);
    EXPECT_NEAR(up->GetVy(), -10.0, 1e-12);
    // 270 degrees times π/180 gives about 4.712 radians. The blade is turned only for an upward
    // throw; a leftward throw is mirrored instead.
    EXPECT_NEAR(up->GetAngle(), 270 * 0.017453292519943295, 1e-12);
}

TEST_F(LightningSaverTest, ABladeThroughThreeEnemiesStrikesEachOnceAndLeavesThreeSparks) {
    std::vector<NotingTarget*> targets;
    for (int i = 1; i <= 3; ++i) {
        // The targets stand at 40, 80 and 120 ahead of the hand. After 30 updates at speed 10 the
        // blade has travelled 300, well past all three.
        targets.push_back(PutNotingTarget(handX_ + 40 * i, handY_));
    }
    // The middle one is invincible: no damage taken, a spark all the same.
    targets[1]->takes = false;
    Saver* saver = Throw<Saver>(u"ItemLightningSaver", *player_, 0);
    Step(30);
    EXPECT_FALSE(saver->IsRemoved()) << "hits do not stop it";
    for (NotingTarget* target : targets) {
        EXPECT_EQ(target->StruckBy<Saver>(), 1u);
        EXPECT_GT(target->StruckBy<Spark>(), 1u) << "the spark strikes every frame";
    }
    EXPECT_EQ(CountOnMap<Spark>(), 3u);
}

TEST_F(LightningSaverTest, ASparkDealsOneMoreForEveryFiveLevels) {
    struct Row {
        int32_t level, power;
    };
    // The expected power is 1 plus level / 5 with integer division: level 4 gives 1, level 5 gives
    // 2, and level 10 gives 3.
    const Row rows[] = {{1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}};
    for (const Row& row : rows) {
        player_->SetLevel(row.level);
        NotingTarget* target = PutNotingTarget(200, 60);
        RefObj<Spark> spark = CommonUse::GetMemPoolFactory()->New<Spark>();
        spark.Get()->SetX(200);
        spark.Get()->SetY(60);
        map_->AddSprite(spark.CopyAsBase<Sprite>());
        Step(8);
        ASSERT_FALSE(target->powers.empty()) << "level " << row.level;
        for (int32_t power : target->powers) {
            EXPECT_EQ(power, row.power) << "level " << row.level;
        }
        // The target and spark are removed and one step is run, so the next level starts with
        // nothing left over from this one.
        map_->RemoveSprite(target);
        map_->RemoveSprite(spark.Get());
        Step();
    }
}

TEST_F(LightningSaverTest, ASparkGrowsHoldsThirtyFramesShrinksAndGoes) {
    RefObj<Spark> handle = CommonUse::GetMemPoolFactory()->New<Spark>();
    Spark* spark = handle.Get();
    map_->AddSprite(handle.CopyAsBase<Sprite>());
    int updates = 0, above = 0, longestAbove = 0, holding = 0;
    // The 100-update cap stops the loop if the spark never goes away.
    while (!spark->IsRemoved() && updates < 100) {
        Step();
        ++updates;
        above = spark->GetScale() > 1.0 ? above + 1 : 0;
        longestAbove = std::max(longestAbove, above);
        holding += spark->GetState() == Spark::kHolding ? 1 : 0;
    }
    // The expected total is 12 updates growing, 30 holding and 11 shrinking, 53 in all. Scale may
    // overshoot 1.0 for a single update only.
    EXPECT_EQ(updates, 12 + 30 + 11);
    EXPECT_EQ(holding, 30);
    EXPECT_LE(longestAbove, 1) << "never above full size for more than one update";
    EXPECT_EQ(spark->GetScale(), 0.0);
}

} // namespace
