// Zombies on small maps: their walk between walls and at ledges, their touch, and the super
// zombie's spit.
#include "EnemyWorld.h"

#include "enemies/EnemySuperZombie.h"
#include "enemies/EnemyZombie.h"
#include "world/EffectHitmark.h"

#include <algorithm>
#include <numbers>

namespace {

const std::u16string kZombieRow =
    u"#define\\:id\\=EnemyZombie\\,hp\\=12\\,attack_power\\=6\\,down_count\\=3";
const std::u16string kSuperRow =
    u"#define\\:id\\=EnemySuperZombie\\,hp\\=20\\,attack_power\\=8\\,down_count\\=3";

class EnemyZombieTest : public EnemyWorld {};

// Each map runs 300 frames after the opening, with her far out of reach. The foot x must stay in
// [minX, maxX), the foot stays on floor row 8, and the facing must change at least twice.
TEST_F(EnemyZombieTest, ItTurnsAtEachWallOfAGapAndAtALedgeWithoutEverLeaving) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        double startX;
        // minX is an inclusive bound and maxX an exclusive one, checked with EXPECT_GE and
        // EXPECT_LT below.
        double minX, maxX; // where its foot may stand
    };
    // In the gap case, start x 104 is the middle of cell 6 (96 to 111), between the walls. In the
    // ledge case, 150 lies in column 9, the last solid floor column.
    const Case cases[] = {
        // Walls in columns 4 and 8 leave the cells 5 to 7 (x 80 to 127).
        {"gap",
         {"....................", "....................", "....................",
          "....................", "....................", "....................",
          "....................", "....#...#...........", "####################",
          "####################"},
         104.0,
         80.0,
         128.0},
        // The floor ends after column 9 (x 160).
        {"ledge",
         {"....................", "....................", "....................",
          "....................", "....................", "....................",
          "....................", "....................", "##########..........",
          "##########.........."},
         150.0,
         0.0,
         160.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageEnemies(c.rows, {kZombieRow});
        Target(600, Floor(8)); // far to the right, out of reach
        auto* zombie = PutEnemy<EnemyZombie>(u"EnemyZombie", c.startX, Floor(8));
        ASSERT_NE(zombie, nullptr);
        UntilMoving(*zombie);
        // The extremes start from where the opening left it, not from startX, since the opening
        // may have moved it.
        double minX = zombie->GetX(), maxX = zombie->GetX();
        int turns = 0;
        int32_t direction = zombie->GetDirection();
        for (int i = 0; i < 300; ++i) {
            Step();
            minX = std::min(minX, zombie->GetX());
            maxX = std::max(maxX, zombie->GetX());
            EXPECT_EQ(zombie->GetY(), Floor(8)) << "on the floor at frame " << i;
            // A turn is counted on each frame whose facing differs from the frame before.
            turns += zombie->GetDirection() != direction ? 1 : 0;
            direction = zombie->GetDirection();
        }
        EXPECT_GE(minX, c.minX);
        EXPECT_LT(maxX, c.maxX);
        EXPECT_GE(turns, 2);
        // The zombie is taken off and one frame is run before the next case stages its own map.
        map_->RemoveSprite(zombie);
        Step();
    }
}

// Turned by a wall the zombie has not moved, and its walk picture holds for that frame; turned at
// a ledge it has stepped and stepped back, and the picture goes on.
TEST_F(EnemyZombieTest, OnlyAWallHoldsTheWalkPictureOnTheFrameItTurns) {
    // advances is whether the frame counter moves on a frame where the zombie turns.
    struct Case {
        const char* name;
        int wallRow;
        std::string floor;
        bool advances;
    };
    const Case cases[] = {
        {"walls", 7, "####################", false},
        {"ledges", 9, ".....#####..........", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the ledge case the walls go into row 9, under the floor. Row 8 then keeps only
        // columns 5 to 9 (x 80 to 159), so the zombie at 104 meets a ledge at each end instead of
        // a wall.
        std::vector<std::string> rows(10, std::string(20, '.'));
        rows[static_cast<size_t>(c.wallRow)] = "....#...#...........";
        rows[8] = c.floor;
        StageEnemies(rows, {kZombieRow});
        Target(600, Floor(8));
        auto* zombie = PutEnemy<EnemyZombie>(u"EnemyZombie", 104.0, Floor(8));
        UntilMoving(*zombie);
        int turns = 0;
        for (int i = 0; i < 200; ++i) {
            const int32_t direction = zombie->GetDirection();
            const int32_t counter = zombie->GetFrameCounter();
            Step();
            const bool advanced = zombie->GetFrameCounter() != counter;
            const bool turned = zombie->GetDirection() != direction;
            turns += turned ? 1 : 0;
            // On a frame without a turn the picture must always move on. On a turning frame it
            // moves only in the ledge case.
            EXPECT_EQ(advanced, turned ? c.advances : true) << "frame " << i;
        }
        EXPECT_GE(turns, 2);
        map_->RemoveSprite(zombie);
        Step();
    }
}

TEST_F(EnemyZombieTest, WalkSpeedsAreOneAndAHalfAndThreePixels) {
    // The map is one free row over a 40-cell floor, so both zombies stand at Floor(1).
    StageEnemies({"........................................", "##########################"
                                                              "##############"},
                 {kZombieRow, kSuperRow});
    // With her at x 20, both walk left, so each distance is the start x minus the current x. Over
    // four frames that is 6 px for the zombie and 12 px for the super zombie.
    Target(20, Floor(1)); // to their left: they walk toward her
    auto* zombie = PutEnemy<EnemyZombie>(u"EnemyZombie", 300, Floor(1));
    auto* super = PutEnemy<EnemySuperZombie>(u"EnemySuperZombie", 500, Floor(1));
    UntilMoving(*zombie);
    UntilMoving(*super);
    EXPECT_EQ(zombie->GetScale(), 1.25);
    const double zx = zombie->GetX(), sx = super->GetX();
    Step(4);
    EXPECT_DOUBLE_EQ(zx - zombie->GetX(), 4 * 1.5);
    EXPECT_DOUBLE_EQ(sx - super->GetX(), 4 * 3.0);
}

// She is placed at the zombie's own x after its opening so that their bodies overlap on the next
// frames. Refusing makes her OnDammaged return false, yet the power is still recorded and a hit
// mark appears.
TEST_F(EnemyZombieTest, ItsTouchMarksTheHitEvenWhenTheHeroineRefusesIt) {
    StageEnemies({"....................", "####################"}, {kZombieRow});
    auto* zombie = PutEnemy<EnemyZombie>(u"EnemyZombie", 100, Floor(1));
    UntilMoving(*zombie);
    EnemyTarget* her = Target(zombie->GetX(), Floor(1));
    her->refuse = true;
    Step(2);
    ASSERT_FALSE(her->damage.empty());
    EXPECT_EQ(her->damage.front(), 6);
    EXPECT_GT(CountOnMap<EffectHitmark>(), 0u);
}

TEST_F(EnemyZombieTest, ASuperZombieSpitsOncePerFlaggedImageAfterAFlinchButNeverAfterAFall) {
    for (const bool knockedDown : {false, true}) {
        SCOPED_TRACE(knockedDown ? "knocked down" : "flinched");
        // With down_count 1 a single hit of power 1 knocks it down into Down. With 3 it only
        // flinches into Dammage, as the check after the hit expects.
        StageEnemies(
            {"........................................", "........................................",
             "##########################"
             "##############"},
            {u"#define\\:id\\=EnemySuperZombie\\,hp\\=99\\,attack_power\\=8\\,down_count\\=" +
             std::u16string(knockedDown ? u"1" : u"3")});
        Target(100, Floor(2));
        auto* zombie = PutEnemy<EnemySuperZombie>(u"EnemySuperZombie", 300, Floor(2));
        UntilMoving(*zombie);
        zombie->OnDammaged(nullptr, 1);
        EXPECT_EQ(zombie->GetMode(), knockedDown ? EnemyBase::Down : EnemyBase::Dammage);
        size_t shots = 0;
        bool spat = false;
        for (int i = 0; i < 60; ++i) {
            Step();
            spat = spat || zombie->IsSpitting();
            // shots is the most poison shots alive on any one frame. The spit animation has one
            // flagged image, so one shot is expected after a flinch.
            shots = std::max(shots, AllOnMap<EnemySuperZombie::PoisonShot>().size());
        }
        EXPECT_EQ(spat, !knockedDown);
        EXPECT_EQ(shots, knockedDown ? 0u : 1u);
        // She stands at x 100, left of the zombie at 300; direction 1 is the value expected while
        // it faces her.
        EXPECT_EQ(zombie->GetDirection(), 1) << "facing her";
        map_->RemoveSprite(zombie);
        Step();
    }
}

} // namespace
