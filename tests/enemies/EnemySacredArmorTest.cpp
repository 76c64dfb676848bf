// The sacred armour: its wave that runs on after a hit, its slow patrol that turns at walls and
// ledges, its leap under a low ceiling, its still figure in wait mode, its glow's rhythm and the
// defeat script every armour runs.
#include "ArmouryWorld.h"

#include "enemies/EnemySacredArmor.h"

#include <algorithm>
#include <cmath>

namespace {

// The 22 of attack_power is the damage the wave test expects on its first touch.
const std::u16string kArmorRow =
    u"#define\\:id\\=EnemySacredArmor\\,hp\\=80\\,attack_power\\=22\\,down_count\\=5"
    u"\\,battle_cmd_key_name\\=聖なる鎧_行動表";

// A floor with a pit (columns 5 to 9) and a wall (column 30, above the floor).
std::vector<std::string> PatrolRoom() {
    // Rows 20 and 21 are the floor. With 16-pixel cells, the pit spans x 80 to 159, and the wall
    // stands on the floor at x 480.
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
    // Added by hand at 150, moving toward her at 200 at the wave's own speed.
    auto* wave = Add<EnemySacredArmor::Shockwave>(map_, 150, Floor(20));
    wave->SetVelocity(EnemySacredArmor::Shockwave::kSpeed, 0.0);
    Step(6);
    ASSERT_GE(her->damage.size(), 2u) << "it touches her on more than one frame";
    EXPECT_EQ(her->damage.front(), 22);
    EXPECT_EQ(AllOnMap<EnemySacredArmor::Shockwave>().size(), 1u);
    int frames = 0;
    // Capped at 200 frames, so a wave that never leaves fails the check below.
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
    // Three cases. At 300 facing 0, the first step is +8. At 475 the wall cell beginning at 480
    // blocks the step and it turns to 1. At 164 facing 1, the step would go over the pit, which
    // ends at 159, so it turns back to 0.
    const Case cases[] = {
        {"open floor", 300, 0, 8.0, 0}, {"wall", 475, 0, 0.0, 1}, {"ledge", 164, 1, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemySacredArmor* armor = Put({}, c.x);
        Target(1000, Floor(20));
        // The facing is set on both sides of UntilMoving, so the case's direction is in force on
        // the first patrol frame.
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
        // The next step, 20 frames later, moves 8 pixels in whichever direction it now faces.
        EXPECT_DOUBLE_EQ(std::fabs(armor->GetX() - after), 8.0);
    }
}

// Rock down to 64 pixels above the floor: lower than the top of a leap.
std::vector<std::string> LowCeilingRoom() {
    std::vector<std::string> rows = OpenRoom(50);
    // Rows 0 to 15 are rock, so the ceiling's underside is at y 256 (16 rows of 16 pixels).
    for (int r = 0; r < 16; ++r) {
        rows[static_cast<size_t>(r)] = std::string(50, '#');
    }
    return rows;
}

TEST_F(EnemySacredArmorTest, ALeapStopsRisingAtACeilingEvenWhenHitInTheAir) {
    struct Case {
        const char* what;
        int hitEvery; // frames between hits while it is in the air; 0 none
    };
    const Case cases[] = {{"no hits", 0}, {"hit mid-leap", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageEnemies(LowCeilingRoom(), {kArmorRow},
                     {{u"聖なる鎧_行動表", {BattleRule(u"Move", u"JumpAttack")}}});
        RegisterArmouryCharacters();
        auto* armor = PutEnemy<EnemySacredArmor>(u"EnemySacredArmor", 300, Floor(20));
        Target(400, Floor(20));
        UntilMoving(*armor);
        double highest = armor->GetY();
        int hits = 0;
        bool landed = false;
        for (int frame = 0; frame < 120 && !landed; ++frame) {
            Step();
            highest = std::min(highest, armor->GetY());
            const bool airborne = armor->GetY() < Floor(20);
            // Hits land only while it is airborne and in Move, at most three, every hitEvery
            // frames.
            if (c.hitEvery > 0 && airborne && hits < 3 && frame % c.hitEvery == 0 &&
                armor->GetMode() == EnemyBase::Move) {
                armor->OnDammaged(nullptr, 1);
                ++hits;
            }
            landed = armor->GetAction() == u"JumpAttack_Landing";
        }
        EXPECT_EQ(hits, c.hitEvery > 0 ? 3 : 0);
        EXPECT_TRUE(landed);
        // 16 * 16.0 is the ceiling's underside in pixels.
        EXPECT_GE(highest, 16 * 16.0) << "its feet stay below the rock";
        EXPECT_DOUBLE_EQ(armor->GetY(), Floor(20)) << "it comes down on the floor";
    }
}

TEST_F(EnemySacredArmorTest, AStillArmourIsUnhittableChoosesNothingAndTremblesUnderPressure) {
    ParamMap params;
    params[u"wait_mode"] = ThreeTypesHolder(u"1");
    // Any of these rules would lead to ThrustAttack. The test expects it to stay in StopMode and
    // then take up AddPressure.
    EnemySacredArmor* armor =
        Put({BattleRule(u"Move", u"ThrustAttack"), BattleRule(u"StopMode", u"ThrustAttack"),
             BattleRule(u"AddPressure", u"ThrustAttack")},
            300, params);
    Target(320, Floor(20));
    Step(10);
    EXPECT_EQ(armor->GetAction(), u"StopMode");
    EXPECT_FALSE(armor->IsHittable());
    // After the command, one frame lifts it by 4 and the next puts it back.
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
    // Each Draw advances the glow by one value. Starting at 100, it peaks at 200 on the fourth
    // value, bottoms out at 0 on the tenth, and is back to 100 after twelve draws.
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
    // 9999 is far beyond the 80 hp, so it is Dead at once.
    armor->OnDammaged(nullptr, 9999);
    ASSERT_EQ(armor->GetMode(), EnemyBase::Dead);
    Step(30);
    EXPECT_EQ(armor->GetMode(), EnemyBase::AfterDead) << "after 30 blinking frames";
    EXPECT_FALSE(AllOnMap<EnemySacredArmor>().empty());
    // Counted from AfterDead: 119 frames stay there, and the 120th hands it to Script.
    Step(119);
    EXPECT_EQ(armor->GetMode(), EnemyBase::AfterDead);
    Step();
    EXPECT_EQ(armor->GetMode(), EnemyBase::Script);
}

} // namespace
