// The sacred armour: its wave that runs on after a hit, its slow patrol that turns at walls and
// ledges, its still figure in wait mode, its glow's rhythm and the defeat script every armour
// runs.
#include "ArmouryWorld.h"

#include "enemies/EnemySacredArmor.h"

#include <cmath>

namespace {

const std::u16string kArmorRow =
    u"#define\\:id\\=EnemySacredArmor\\,hp\\=80\\,attack_power\\=22\\,down_count\\=5"
    u"\\,battle_cmd_key_name\\=聖なる鎧_行動表";

// A floor with a pit (columns 5 to 9) and a wall (column 30, above the floor).
std::vector<std::string> PatrolRoom() {
    std::vector<std::string> rows = OpenRoom(50);
    for (int c = 5; c <= 9; ++c) {
        rows[20][static_cast<size_t>(c)] = rows[21][static_cast<size_t>(c)] = '.';
    }
    for (int r = 10; r < 20; ++r) {
        rows[static_cast<size_t>(r)][30] = '#';
    }
    return rows;
}

class EnemySacredArmorTest : public EnemyWorld {
protected:
    EnemySacredArmor* Put(const std::vector<std::u16string>& table, double x,
                          ParamMap params = {}) {
        StageEnemies(PatrolRoom(), {kArmorRow}, {{u"聖なる鎧_行動表", table}});
        RegisterArmouryCharacters();
        return PutEnemy<EnemySacredArmor>(u"EnemySacredArmor", x, Floor(20), std::move(params));
    }
};

TEST_F(EnemySacredArmorTest, AWaveRunsOnAfterAHitAndEndsOnlyOutOfView) {
    Put({}, 600);
    EnemyTarget* her = Target(200, Floor(20));
    auto* wave = Add<EnemySacredArmor::Shockwave>(map_, 150, Floor(20));
    wave->SetVelocity(EnemySacredArmor::Shockwave::kSpeed, 0.0);
    Step(6);
    ASSERT_GE(her->damage.size(), 2u) << "it touches her on more than one frame";
    EXPECT_EQ(her->damage.front(), 22);
    EXPECT_EQ(AllOnMap<EnemySacredArmor::Shockwave>().size(), 1u);
    int frames = 0;
    while (!AllOnMap<EnemySacredArmor::Shockwave>().empty() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(AllOnMap<EnemySacredArmor::Shockwave>().empty());
    EXPECT_GT(frames, 10) << "it left only past the view";
}

TEST_F(EnemySacredArmorTest, ThePatrolStepsEightPixelsEveryTwentyFramesAndTurnsAtWallsAndLedges) {
    struct Case {
        const char* what;
        double x;
        int32_t direction;
        double firstStep; // the x change of its first step
        int32_t directionAfter;
    };
    const Case cases[] = {
        {"open floor", 300, 0, 8.0, 0}, {"wall", 475, 0, 0.0, 1}, {"ledge", 164, 1, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemySacredArmor* armor = Put({}, c.x);
        Target(1000, Floor(20));
        armor->SetDirection(c.direction);
        UntilMoving(*armor);
        armor->SetDirection(c.direction);
        const double x = armor->GetX();
        Step();
        EXPECT_DOUBLE_EQ(armor->GetX() - x, c.firstStep);
        EXPECT_EQ(armor->GetDirection(), c.directionAfter);
        const double after = armor->GetX();
        Step(19);
        EXPECT_DOUBLE_EQ(armor->GetX(), after) << "one step per 20 frames";
        Step();
        EXPECT_DOUBLE_EQ(std::fabs(armor->GetX() - after), 8.0);
    }
}

TEST_F(EnemySacredArmorTest, AStillArmourIsUnhittableChoosesNothingAndTremblesUnderPressure) {
    ParamMap params;
    params[u"wait_mode"] = ThreeTypesHolder(u"1");
    EnemySacredArmor* armor =
        Put({BattleRule(u"Move", u"ThrustAttack"), BattleRule(u"StopMode", u"ThrustAttack"),
             BattleRule(u"AddPressure", u"ThrustAttack")},
            300, params);
    Target(320, Floor(20));
    Step(10);
    EXPECT_EQ(armor->GetAction(), u"StopMode");
    EXPECT_FALSE(armor->IsHittable());
    armor->ReceiveShortCommand(u"add_pressure", ThreeTypesHolder());
    const double y = armor->GetY();
    Step();
    EXPECT_DOUBLE_EQ(armor->GetY(), y - 4.0);
    Step();
    EXPECT_DOUBLE_EQ(armor->GetY(), y);
    Step(10);
    EXPECT_EQ(armor->GetAction(), u"AddPressure");
}

TEST_F(EnemySacredArmorTest, TheGlowSwellsAndFadesOverTwelveDrawnFrames) {
    EnemySacredArmor* armor = Put({}, 300);
    const int32_t expected[] = {100, 149, 186, 200, 186, 150, 100, 51, 14, 0, 14, 51, 100};
    for (int32_t value : expected) {
        EXPECT_EQ(armor->GlowParameter(), value);
        armor->Draw(0, 0, 0, 0, 1.0, 0.0, -1, 1, 0);
    }
}

TEST_F(EnemySacredArmorTest, AnyArmourRunsItsDefeatScriptOnItsHundredAndTwentiethFrame) {
    EnemySacredArmor* armor = Put({}, 300);
    Target(1000, Floor(20));
    UntilMoving(*armor);
    armor->OnDammaged(nullptr, 9999);
    ASSERT_EQ(armor->GetMode(), EnemyBase::Dead);
    Step(30);
    EXPECT_EQ(armor->GetMode(), EnemyBase::AfterDead) << "after 30 blinking frames";
    EXPECT_FALSE(AllOnMap<EnemySacredArmor>().empty());
    Step(119);
    EXPECT_EQ(armor->GetMode(), EnemyBase::AfterDead);
    Step();
    EXPECT_EQ(armor->GetMode(), EnemyBase::Script);
}

} // namespace
