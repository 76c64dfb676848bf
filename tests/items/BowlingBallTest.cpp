/*
 * Drives ItemBowlingBall's ball through its states: launch from her hand, damped bounces while
 * flying, the roll along the floor, and falling out through the floor after a first floor contact,
 * a wedge or the end of its life. The fixture builds a wall at column 17 and holds her hand 20
 * pixels over the ground; tests add walls or a slope with SetCells and re-read her hand when they
 * move her.
 */
#include "ArsenalWorld.h"

#include "items/ItemBowlingBall.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

using Ball = ItemBowlingBall::WeaponBowlingBall;

class BowlingBallTest : public ArsenalWorld {
protected:
    void SetUp() override {
        ArsenalWorld::SetUp();
        // A wall at the east end, three cells high.
        SetCells({{17, 5, 1}, {17, 6, 1}, {17, 7, 1}});
        player_ = Player(100);
        Step(); // her start
        player_->SetAttackMultiplier(1.0);
        // Her hand 20 pixels over the ground.
        player_->SetY(kGround - 20);
        // Read after the move above, so the ball's expected start matches where she now stands.
        player_->GetPartPosition(2, handX_, handY_);
    }
    Ball* ThrowBall(int32_t angle) { return Throw<Ball>(u"ItemBowlingBall", *player_, angle); }
    // Frames until the ball leaves its state, at most limit.
    int StepWhile(Ball& ball, int32_t state, int limit) {
        int frames = 0;
        while (ball.GetState() == state && !ball.IsRemoved() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
};

TEST_F(BowlingBallTest, LaunchesFromHerHandTenPixelsLowerAtTheSpeedOfTheAngle) {
    struct Row {
        int32_t angle;
        bool squatting;
        double vx, vy;
    };
    // Squatting only flattens a side throw, from -6 to -1.5 upward at 0 degrees; straight up stays
    // -10, and a throw at 90 starts at rest.
    const Row rows[] = {
        {0, false, 5.5, -6.0},  {0, true, 5.5, -1.5},  {180, false, -5.5, -6.0},
        {270, false, 0, -10.0}, {270, true, 0, -10.0}, {90, false, 0, 0},
    };
    for (const Row& row : rows) {
        player_->SetActionMode(row.squatting ? Heroine::kSquatAttack : Heroine::kStand);
        Ball* ball = ThrowBall(row.angle);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetVx(), row.vx) << row.angle << " squatting " << row.squatting;
        EXPECT_EQ(ball->GetVy(), row.vy) << row.angle << " squatting " << row.squatting;
        EXPECT_EQ(ball->GetX(), handX_);
        EXPECT_EQ(ball->GetY(), handY_ + 10.0);
        EXPECT_EQ(ball->GetState(), Ball::kFlying);
    }
    player_->SetDirection(1);
    EXPECT_EQ(ThrowBall(180)->GetDirection(), 1) << "facing as she does";
}

TEST_F(BowlingBallTest, EachBounceKeepsAQuarterOfTheFallAndASlowOneStartsTheRoll) {
    Ball* ball = ThrowBall(0);
    // Clears the log so that only the bounces' sounds are counted below.
    Played();
    std::vector<double> bounces;
    for (int f = 0; f < 80 && ball->GetState() == Ball::kFlying; ++f) {
        const double before = ball->GetVy();
        Step();
        // A bounce is the frame where a downward speed turns to zero or upward.
        if (before > 0 && ball->GetVy() <= 0) {
            // A quarter of the fall is kept and reversed: a fall of 6 per frame comes back as
            // -1.5.
            EXPECT_EQ(ball->GetVy(), before * -0.25) << "frame " << f;
            EXPECT_EQ(ball->GetY(), kGround - 1) << "on the ground's surface";
            bounces.push_back(ball->GetVy());
        }
    }
    ASSERT_GE(bounces.size(), 2u);
    for (size_t i = 0; i + 1 < bounces.size(); ++i) {
        EXPECT_GE(std::fabs(bounces[i]), 1.0) << "a bounce that flies on";
    }
    // The first bounce that keeps less than 1 ends the flight and starts the roll.
    EXPECT_LT(std::fabs(bounces.back()), 1.0);
    EXPECT_EQ(ball->GetState(), Ball::kRolling);
    EXPECT_EQ(Played(), std::vector<std::string>(bounces.size(), "bowling_ball"));
    // Rolling: along the floor at its speed, at the same height.
    const double x = ball->GetX(), y = ball->GetY();
    Step();
    // The roll keeps the 5.5 of the 0-degree launch.
    EXPECT_EQ(ball->GetX(), x + 5.5);
    EXPECT_EQ(ball->GetY(), y);
}

TEST_F(BowlingBallTest, ThrownUpItFallsOutAtItsFirstFloorContactThroughTheFloor) {
    TargetBox* below = PutTarget(handX_, kGround + 24);
    Ball* ball = ThrowBall(270);
    StepWhile(*ball, Ball::kFlying, 60);
    ASSERT_EQ(ball->GetState(), Ball::kFallingOut);
    EXPECT_EQ(ball->GetVx(), 0.0);
    // Falling out starts with a hop of -4 and no sideways speed.
    EXPECT_EQ(ball->GetVy(), -4.0);
    int frames = 0;
    while (!ball->IsRemoved() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(ball->IsRemoved()) << "once out of view";
    EXPECT_TRUE(below->powers.empty()) << "a falling-out ball hits nothing";
}

TEST_F(BowlingBallTest, WedgedBetweenTwoWallsItFallsOutOnTheSecondBlockedFrame) {
    // Walls in columns 5 and 7 leave one 16-pixel column; the ball is set in its middle, 6 x 16 +
    // 8 = 104, at 12 per frame, so it meets a wall on each of the next two frames.
    SetCells({{5, 6, 1}, {5, 7, 1}, {7, 6, 1}, {7, 7, 1}});
    Ball* ball = ThrowBall(0);
    ball->SetX(6 * 16 + 8);
    ball->SetY(kGround - 1);
    ball->SetVelocity(12.0, 0.0);
    Played();
    Step();
    EXPECT_EQ(ball->GetState(), Ball::kFlying);
    EXPECT_EQ(ball->GetVx(), -12.0) << "turned at the first wall";
    EXPECT_EQ(ball->GetDirection(), 1);
    Step();
    EXPECT_EQ(ball->GetState(), Ball::kFallingOut);
    EXPECT_EQ(ball->GetVy(), -4.0);
    EXPECT_EQ(Played(), (std::vector<std::string>{"bowling_ball", "bowling_ball"}));
    EXPECT_GT(CountOnMap<EffectHitmark>(), 0u) << "a knock at each wall";
}

TEST_F(BowlingBallTest, WithoutAnEnemyItRollsBetweenTheWallsUntilItsLifeEnds) {
    Ball* ball = ThrowBall(0);
    // 299 frames after the throw it still rolls; the 300th ends its life.
    Step(299);
    EXPECT_EQ(ball->GetState(), Ball::kRolling);
    Step();
    EXPECT_EQ(ball->GetState(), Ball::kFallingOut);
}

// Rounds of one throw at one fresh enemy: the drop after each damaging pass is drawn from the
// kit's seeded numbers, so the rounds repeat exactly.
TEST_F(BowlingBallTest, AfterAWallTurnItHitsTheSameEnemyAgainAndAPassMostlyDropsIt) {
    int rounds = 0, drops = 0, hitAgain = 0;
    for (; rounds < 40; ++rounds) {
        TargetBox* target = PutTarget(240, kGround - 8);
        Ball* ball = ThrowBall(0);
        Played();
        size_t hits = 0;
        bool dropped = false;
        for (int f = 0; f < 120 && !ball->IsRemoved(); ++f) {
            Step();
            // A longer power list means a new hit; the state right after it tells whether that
            // pass dropped the ball.
            if (target->powers.size() > hits) {
                hits = target->powers.size();
                dropped = ball->GetState() == Ball::kFallingOut;
                drops += dropped ? 1 : 0;
                EXPECT_EQ(target->powers.back(), 1) << "nothing equipped: her attack alone";
            }
            if (dropped) {
                break;
            }
        }
        // Two or more hits in a round mean the ball survived a pass, turned and came back.
        hitAgain += hits >= 2 ? 1 : 0;
        const std::vector<std::string> sounds = Played();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "tarai"), static_cast<long>(hits));
        map_->RemoveSprite(target);
        map_->RemoveSprite(ball);
        Step();
    }
    EXPECT_GT(hitAgain, 0) << "some ball survives its pass, turns at the wall and hits again";
    // 24 to 36 of the 40 rounds, around the 30 that three in four would give; a round holds at
    // most one drop, since the loop breaks on it.
    EXPECT_GE(drops, 24) << "three drops in four passes";
    EXPECT_LE(drops, 36);
}

TEST_F(BowlingBallTest, AfterASlopeTurnTheEnemiesOfThePassStaySpent) {
    // An up-slope at the west end for a ball rolling left.
    SetCells({{3, 7, 4}});
    // Moved east, facing left, with her hand re-read, so the leftward ball passes the target at
    // 100 before it reaches the slope.
    player_->SetX(270);
    player_->SetDirection(1);
    player_->GetPartPosition(2, handX_, handY_);
    int slopeTurns = 0;
    for (int round = 0; round < 40; ++round) {
        TargetBox* target = PutTarget(100, kGround - 8);
        Ball* ball = ThrowBall(180);
        bool turned = false;
        for (int f = 0; f < 120 && !ball->IsRemoved() && ball->GetState() != Ball::kFallingOut;
             ++f) {
            Step();
            // The first rightward speed marks the turn; it counts only when the pass hit the
            // target exactly once before it.
            if (ball->GetVx() > 0 && !turned) {
                turned = true;
                slopeTurns += target->powers.size() == 1 ? 1 : 0;
            }
            // Back past the enemy, up to the east wall.
            if (turned && ball->GetX() > 200) {
                break;
            }
        }
        // At most one hit per round: after a slope turn the pass's enemy is not hit again, unlike
        // after the wall turn tested above.
        EXPECT_LE(target->powers.size(), 1u) << "round " << round;
        map_->RemoveSprite(target);
        map_->RemoveSprite(ball);
        Step();
    }
    EXPECT_GT(slopeTurns, 0) << "some ball survives its pass and turns at the slope";
}

} // namespace
