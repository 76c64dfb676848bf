/*
 * Checks ItemBloodHoucho's knife in three forms: the thrown knife's weaving, spinning path; the
 * held blade, whose rear edge cancels enemy shots into short cancel effects; and its front edge,
 * which cuts enemies. The fixture places her, lets her first frame pass and records her hand, and
 * the tests measure against that hand.
 */
#include "ArsenalWorld.h"

#include "items/ItemBloodHoucho.h"

#include <cmath>

namespace {

using Thrown = ItemBloodHoucho::BloodHouchoEntity;
using Held = ItemBloodHoucho::BloodHouchoShortRange;
using Breaking = ItemBloodHoucho::ShotBreaking;

class BloodHouchoTest : public ArsenalWorld {
protected:
    void SetUp() override {
        ArsenalWorld::SetUp();
        player_ = Player(100);
        player_->SetY(90);
        Step(); // her start
        // Set after her first frame, so the powers read below are her own attack unscaled: 1 with
        // nothing equipped.
        player_->SetAttackMultiplier(1.0);
        // Part 2 is her hand; the knife, shots and targets are placed relative to it.
        player_->GetPartPosition(2, handX_, handY_);
    }

    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
};

TEST_F(BloodHouchoTest, TheThrownKnifeWeavesAcrossItsPathWithAGrowingSwing) {
    struct Row {
        int32_t angle;
        double along; // per frame along the throw's axis
        bool vertical;
    };
    // Along is the exact move per frame on the throw's axis; for 270 and 90 that axis is y, which
    // grows downward, so 270 moves up at -3.5.
    const Row rows[] = {{0, 3.5, false}, {180, -3.5, false}, {270, -3.5, true}, {90, 3.5, true}};
    // -sin(0) x 1.0, -sin(20 deg) x 1.4, -sin(40 deg) x 1.8, -sin(60 deg) x 2.2
    const std::vector<double> across = {0.0, -0.48, -1.16, -1.9};
    for (const Row& row : rows) {
        Thrown* knife = Throw<Thrown>(u"ItemBloodHoucho", *player_, row.angle);
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(knife->GetAttribute(), 32) << "Dark";
        for (double step : across) {
            const double x = knife->GetX(), y = knife->GetY();
            Step();
            const double dx = knife->GetX() - x, dy = knife->GetY() - y;
            EXPECT_EQ(row.vertical ? dy : dx, row.along) << row.angle;
            // The across values are rounded to two places, hence the tolerance: -sin(20 deg) x 1.4
            // is -0.479.
            EXPECT_NEAR(row.vertical ? dx : dy, step, 0.01) << row.angle;
        }
        // Four frames at a quarter turn each: 4 x pi/4 = pi.
        EXPECT_NEAR(knife->GetAngle(), 4 * 0.7853981633974483, 1e-12) << "spinning";
        map_->RemoveSprite(knife);
    }
    // One throw1 for each of the four throws.
    EXPECT_EQ(Played(), std::vector<std::string>(4, "throw1"));
}

TEST_F(BloodHouchoTest, TheHeldBladesRearEdgeCancelsEveryShotItTouchesInOneFrame) {
    player_->SetActionMode(Heroine::kSquatAttack);
    Held* blade = Swing<Held>(u"ItemBloodHoucho", *player_);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->GetSpriteGroup(), 0x858);
    EXPECT_EQ(blade->GetY(), handY_) << "no squat shift in the hand";
    // The rear edge (Lhand, 10 pixels behind the hand) at double size: the second shot only
    // reaches its doubled box. The front edge (Rhand) is 10 pixels ahead.
    TestShot* first = PutShot(handX_ - 12, handY_ - 4);
    TestShot* second = PutShot(handX_ - 10, handY_ + 13);
    TestShot* atFront = PutShot(handX_ + 10, handY_);
    int frames = 0;
    // Stops at the first cancel, so the checks below see exactly that frame; Cancel also takes a
    // shot off the map, so no shot counts twice.
    while (first->cancels + second->cancels == 0 && frames < 4) {
        Step();
        ++frames;
    }
    EXPECT_EQ(first->cancels, 1);
    EXPECT_EQ(second->cancels, 1) << "in the same frame";
    EXPECT_EQ(atFront->cancels, 0) << "the front edge leaves shots alone";
    // One cancel effect for each cancelled shot.
    EXPECT_EQ(CountOnMap<Breaking>(), 2u);
    // A cancel effect plays its four pictures once.
    Step(5);
    EXPECT_EQ(CountOnMap<Breaking>(), 0u);
}

TEST_F(BloodHouchoTest, TheFrontEdgeCutsEnemiesEveryFrameAndTheRearEdgeIgnoresThem) {
    TargetBox* front = PutTarget(handX_ + 12, handY_);
    TargetBox* rear = PutTarget(handX_ - 14, handY_);
    Held* blade = Swing<Held>(u"ItemBloodHoucho", *player_);
    ASSERT_NE(blade, nullptr);
    Step(5);
    // At least four of the five frames land a hit while the target stays in reach.
    EXPECT_GE(front->powers.size(), 4u) << "no hit list: hit again while in reach";
    for (int32_t power : front->powers) {
        EXPECT_EQ(power, 1) << "nothing equipped: her attack alone";
    }
    EXPECT_TRUE(rear->powers.empty());
    EXPECT_FALSE(blade->IsRemoved()) << "only the end of her swing takes it";
}

} // namespace
