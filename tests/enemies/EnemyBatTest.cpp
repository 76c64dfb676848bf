// The bat: hanging, leaving the ceiling, its wave, its turn and its knock-down.
#include "EnemyWorld.h"

#include "enemies/EnemyBat.h"

#include <cmath>
#include <numbers>

namespace {

// Sixty hit points, power 4, and nine hits to knock it down. It moves in the air, with its actions
// taken from the "コウモリ_行動表" table.
const std::u16string kBatRow =
    u"#define\\:id\\=EnemyBat\\,hp\\=60\\,attack_power\\=4\\,down_count\\="
    u"9\\,move_style\\=Air\\,battle_cmd_key_name\\=コウモリ_行動表";
// Both rules cover every distance and hit-point value and choose their next action with weight
// 100, so each always fires: Wait leads to LeaveCeiling, and StartFly to Fly.
const std::u16string kLeave =
    u"#define\\:now_action\\=Wait\\,distance\\=0-9999\\,hp\\=0-100\\,next_action\\=LeaveCeiling eq "
    u"100";
const std::u16string kFly =
    u"#define\\:now_action\\=StartFly\\,distance\\=0-9999\\,hp\\=0-100\\,next_action\\=Fly eq 100";

class EnemyBatTest : public EnemyWorld {
protected:
    // The table is staged only when rules are given, so an empty list leaves the bat with no
    // action table. The bat hangs at (320, 96).
    EnemyBat* Hang(const std::vector<std::u16string>& table, const std::u16string& row = kBatRow) {
        std::vector<std::pair<std::u16string, std::vector<std::u16string>>> tables;
        if (!table.empty()) {
            tables.push_back({u"コウモリ_行動表", table});
        }
        StageEnemies(Room(), {row}, tables);
        return PutEnemy<EnemyBat>(u"EnemyBat", 320, 96);
    }
    // A 40 x 20 room with a ceiling on row 0 and a floor on row 19.
    static std::vector<std::string> Room() {
        std::vector<std::string> rows(20, std::string(40, '.'));
        rows[0] = rows[19] = std::string(40, '#');
        return rows;
    }
};

TEST_F(EnemyBatTest, WithoutATableItHangsAndNeverTouches) {
    EnemyBat* bat = Hang({});
    EXPECT_EQ(bat->GetY(), 96 - 16.0) << "16 pixels above its cell";
    UntilMoving(*bat);
    // She is placed 16 pixels below the bat, close enough to touch, yet takes no damage.
    EnemyTarget* her = Target(bat->GetX(), bat->GetY() + 16);
    Step(120);
    EXPECT_EQ(bat->GetAction(), u"Wait");
    EXPECT_EQ(bat->GetX(), 320.0);
    EXPECT_TRUE(her->damage.empty());
}

TEST_F(EnemyBatTest, LeavingTheCeilingItFacesHerThenStartsStill) {
    EnemyBat* bat = Hang({kLeave});
    Target(100, 300);
    UntilMoving(*bat);
    Step();
    EXPECT_EQ(bat->GetAction(), u"LeaveCeiling");
    Step(4); // "飛ぶ1", four images at one frame each
    EXPECT_EQ(bat->GetAction(), u"StartFly");
    EXPECT_EQ(bat->GetDirection(), 1) << "toward her, on the left";
    EXPECT_EQ(bat->GetVx(), 0.0);
    EXPECT_EQ(bat->GetWavePhase(), 0.0);
    Step(30);
    EXPECT_EQ(bat->GetAction(), u"StartFly") << "nothing leaves StartFly without its row";
}

TEST_F(EnemyBatTest, ItFliesInAWaveGainingSpeedThenBrakesWhileTurning) {
    EnemyBat* bat = Hang({kLeave, kFly});
    EnemyTarget* her = Target(20, 300);
    UntilMoving(*bat);
    for (int i = 0; i < 10 && bat->GetAction() != u"Fly"; ++i) {
        Step();
    }
    ASSERT_EQ(bat->GetAction(), u"Fly");
    // The speed grows by 1 each frame toward her on the left, stopping at a magnitude of 4.
    const std::vector<double> speeds = {-1, -2, -3, -4, -4};
    for (size_t i = 0; i < speeds.size(); ++i) {
        const double x = bat->GetX(), y = bat->GetY(), vx = bat->GetVx();
        const double phase = bat->GetWavePhase();
        Step();
        EXPECT_EQ(bat->GetVx(), speeds[i]) << i;
        // Each frame moves x by the speed the bat had before that frame, and y by 5 sin of the
        // phase before it.
        EXPECT_EQ(bat->GetX(), x + vx) << i;
        EXPECT_DOUBLE_EQ(bat->GetY(), y + 5.0 * std::sin(phase)) << i;
        EXPECT_DOUBLE_EQ(bat->GetWavePhase(), phase + std::numbers::pi / 36) << i;
    }
    // She gets behind it: it turns, halving its speed on every frame of the turn.
    her->SetX(bat->GetX() + 100);
    Step();
    EXPECT_EQ(bat->GetAction(), u"Turn");
    for (int frame = 0; frame < 5; ++frame) {
        const double vx = bat->GetVx();
        // During the turn, a speed of magnitude 3 or less first gains 1 toward the left, then is
        // halved. For example, -4 becomes -2, then -3 x 0.5 = -1.5, then -2.5 x 0.5 = -1.25.
        const double accelerated = std::fabs(vx) <= 3.0 ? vx - 1.0 : vx;
        Step();
        EXPECT_EQ(bat->GetVx(), accelerated * 0.5) << frame;
        EXPECT_EQ(bat->GetDirection(), 1) << frame;
    }
    Step();
    EXPECT_EQ(bat->GetAction(), u"Fly");
    EXPECT_EQ(bat->GetDirection(), 0) << "now toward her";
}

TEST_F(EnemyBatTest, KnockedDownItFallsBackToTheHeightItWasHitAt) {
    EnemyBat* bat =
        Hang({}, u"#define\\:id\\=EnemyBat\\,hp\\=60\\,down_count\\=1\\,move_style\\=Air");
    Target(100, 300);
    UntilMoving(*bat);
    const double y = bat->GetY();
    // With down_count 1, this single hit knocks it down.
    bat->OnDammaged(nullptr, 1);
    ASSERT_EQ(bat->GetMode(), EnemyBase::Down);
    bool rose = false;
    for (int i = 0; i < 60 && bat->GetMode() == EnemyBase::Down; ++i) {
        Step();
        // Records whether it ever rose above its height at the moment of the hit.
        rose = rose || bat->GetY() < y;
    }
    EXPECT_TRUE(rose);
    EXPECT_EQ(bat->GetMode(), EnemyBase::Move);
    EXPECT_EQ(bat->GetY(), y);
}

} // namespace
