// The battle machine: waking a still machine, the walk's four cycles, the punch's body contact,
// the missiles' speeds, launch angle and damage, the laser's hit areas, and its explosive death.
#include "BossWorld.h"

#include "enemies/EnemyBattleMachine.h"
#include "enemies/EnemyBattleMachineShots.h"
#include "framework/IndependenceHitarea.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

// A definition of the file that a test bends to its case; the character stores it, so it may be
// written (numbers past the file's definitions share one empty definition, which may not).
SpriteDefinition* Bend(const SpriteCharacter& character, int16_t number) {
    EXPECT_LT(number, character.GetDefinitionCount());
    return const_cast<SpriteDefinition*>(character.GetDefinition(number));
}

const std::u16string kMachineRow =
    u"#define\\:id\\=EnemyBattleMachine\\,hp\\=320\\,attack_power\\=22\\,down_count\\=99"
    u"\\,battle_cmd_key_name\\=バトルマシン_行動表";

class EnemyBattleMachineTest : public EnemyWorld {
protected:
    EnemyBattleMachine* Put(const std::vector<std::u16string>& table, double x,
                            ParamMap params = {}) {
        StageEnemies(OpenRoom(80), {kMachineRow}, {{u"バトルマシン_行動表", table}});
        RegisterBossCharacters();
        return PutEnemy<EnemyBattleMachine>(u"EnemyBattleMachine", x, Floor(20), std::move(params));
    }
};

TEST_F(EnemyBattleMachineTest, StartUpWakesAStillMachineIntoAnIdleWithoutAttacks) {
    ParamMap params;
    params[u"wait_mode"] = ThreeTypesHolder(u"1");
    EnemyBattleMachine* machine = Put({BattleRule(u"Wait", u"RocketPunch")}, 300, params);
    Target(280, Floor(20));
    Step(3);
    EXPECT_EQ(machine->GetAction(), u"StopMode");
    EXPECT_FALSE(machine->IsHittable());
    machine->ReceiveShortCommand(u"start_up", ThreeTypesHolder());
    Step(40);
    EXPECT_EQ(machine->GetAction(), u"Wait");
    EXPECT_FALSE(machine->IsHittable()) << "the flag cleared in Opening stays cleared";
    EXPECT_NE(machine->GetCurrentDefinition(), nullptr);
}

TEST_F(EnemyBattleMachineTest, AWalkEndsAfterExactlyFourCycles) {
    struct Case {
        const char16_t* action;
        double herX;
        double sign; // of its steps
    };
    const Case cases[] = {{u"Approach", 1200, 1}, {u"Leave", 1200, -1}, {u"Approach", 50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.herX));
        EnemyBattleMachine* machine = Put({BattleRule(u"Wait", c.action)}, 640);
        Target(c.herX, Floor(20));
        UntilMoving(*machine);
        Step();
        ASSERT_EQ(machine->GetAction(), c.action);
        const double x = machine->GetX();
        // Its row starts the next walk in the frame this one ends, with the cycles at 0.
        int frames = 0;
        do {
            Step();
            ++frames;
        } while (frames < 100 && machine->GetWalkCycles() != 0);
        // Four cycles of "移動", four images at two frames each.
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(machine->GetX() - x, c.sign * 6.0 * 32);
    }
}

TEST_F(EnemyBattleMachineTest, ThePunchHurtsByContactOnEveryFrameAndItsBlastNever) {
    EnemyBattleMachine* machine = Put({BattleRule(u"Wait", u"RocketPunch")}, 300);
    EnemyTarget* her = Target(290, Floor(20));
    UntilMoving(*machine);
    Step();
    ASSERT_EQ(machine->GetAction(), u"RocketPunch");
    her->attackers.clear();
    her->damage.clear();
    // One punch: six images at two frames each; every frame but the one that ends it.
    Step(12);
    EXPECT_EQ(std::count(her->attackers.begin(), her->attackers.end(), machine), 11);
    EXPECT_EQ(her->attackers.size(), 11u) << "the blast at the fist hurts nobody";
    EXPECT_EQ(her->damage.front(), 22);
}

TEST_F(EnemyBattleMachineTest, MissileFlagsOneToFourLaunchAtTheirSpeeds) {
    EnemyBattleMachine* machine = Put({BattleRule(u"Wait", u"MissileAttack")}, 300);
    Target(1000, Floor(20));
    UntilMoving(*machine);
    std::vector<double> speeds;
    Watch<EnemyBattleMachine::MissileEntity>(
        12,
        [&speeds](EnemyBattleMachine::MissileEntity& missile) { speeds.push_back(missile.vx); });
    // Flags 0 and 5 launch nothing.
    EXPECT_EQ(speeds, (std::vector<double>{11, 13, 15, 17}));
}

TEST_F(EnemyBattleMachineTest, AMissileLeavesAlongTheLaunchersAngleMirroredFacingLeft) {
    // The launcher points 60 degrees up from the machine's facing: cos 60 of each speed forward.
    for (const double herX : {1000.0, -400.0}) {
        SCOPED_TRACE(herX);
        EnemyBattleMachine* machine = Put({BattleRule(u"Wait", u"MissileAttack")}, 300);
        const SpriteCharacter* character = FindSpriteCharacter(u"battle_machine");
        ASSERT_NE(character, nullptr);
        const AnimationInformation& launch = character->GetAnimation(u"ミサイル発射");
        for (size_t i = 0; i < launch.FrameCount(); ++i) {
            Bend(*character, launch.definitionNumbers[i])->partAngles[0] = -kHalfTurn / 3;
        }
        Target(herX, Floor(20));
        UntilMoving(*machine);
        std::vector<double> vx;
        Watch<EnemyBattleMachine::MissileEntity>(
            12, [&vx](EnemyBattleMachine::MissileEntity& missile) {
                vx.push_back(missile.vx);
                EXPECT_LT(missile.vy, -5.0) << "it leaves rising";
            });
        const double sign = herX > 300 ? 1.0 : -1.0;
        ASSERT_EQ(vx.size(), 4u);
        const double speeds[] = {11, 13, 15, 17};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(vx[i], sign * speeds[i] / 2, 1e-9);
        }
    }
}

TEST_F(EnemyBattleMachineTest, TheLasersFourAreasRideTheBeamAndEachHurtsWhereItReachesHer) {
    EnemyBattleMachine* machine = Put({}, 1200);
    // The beam's parts 2 to 5 along its length.
    const SpriteCharacter* character = FindSpriteCharacter(u"battle_machine");
    ASSERT_NE(character, nullptr);
    SpriteDefinition* body =
        Bend(*character, character->GetAnimation(u"レーザー本体").definitionNumbers[0]);
    const int16_t along[] = {8, 24, 40, 56};
    for (int part = 2; part <= 5; ++part) {
        body->partPoints[static_cast<size_t>(part)] = {along[part - 2], 0};
    }
    EnemyTarget* her = Target(400, Floor(20));
    her->refuse = true; // a refused hit still leaves its spark
    UntilMoving(*machine);
    RefObj<EnemyBattleMachine::LaserEntity> made(new EnemyBattleMachine::LaserEntity);
    EnemyBattleMachine::LaserEntity* beam = made.Get();
    beam->SetX(100);
    beam->SetY(Floor(20) - 20);
    map_->AddSprite(made.CopyAsBase<Sprite>());
    her->damage.clear();
    // On its first frame an area runs before the beam has an image; from the second it follows.
    Step(2);
    std::vector<double> offsets;
    for (IndependenceHitarea* area : AllOnMap<IndependenceHitarea>()) {
        offsets.push_back(area->GetX() - beam->GetX());
        EXPECT_EQ(area->GetScale(), 0.5);
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<double>{8, 24, 40, 56}));
    // It flies on through her: hits come only once an area reaches her, at most one an area
    // and frame, each with the machine's full power, each with a spark where it landed.
    size_t most = 0, sparks = 0;
    int firstHitX = -1;
    for (int i = 0; i < 40 && !beam->IsRemoved(); ++i) {
        const size_t before = her->damage.size();
        Step();
        const size_t hits = her->damage.size() - before;
        most = std::max(most, hits);
        sparks = std::max(sparks, AllOnMap<EnemyBattleMachine::LaserHit>().size());
        if (hits > 0 && firstHitX < 0) {
            firstHitX = static_cast<int>(beam->GetX());
        }
    }
    ASSERT_FALSE(her->damage.empty());
    EXPECT_GT(firstHitX, 400 - 56 - 24) << "no hit before the front area reaches her";
    EXPECT_GT(most, 1u) << "several areas on her at once hurt her each";
    EXPECT_LE(most, 4u);
    for (int32_t power : her->damage) {
        EXPECT_EQ(power, 22);
    }
    EXPECT_GT(beam->GetX(), 500) << "the beam goes on past her";
    EXPECT_GE(sparks, most) << "a spark where each hit landed, taken or not";
}

TEST_F(EnemyBattleMachineTest, AMissileDealsHalfAndEachBlastOfItsChainTheFullPower) {
    EnemyBattleMachine* machine = Put({}, 1000);
    EnemyTarget* her = Target(300, Floor(20));
    UntilMoving(*machine);
    RefObj<EnemyBattleMachine::MissileEntity> made(new EnemyBattleMachine::MissileEntity);
    made.Get()->SetX(280);
    made.Get()->SetY(Floor(20) - 20);
    made.Get()->vx = 4;
    map_->AddSprite(made.CopyAsBase<Sprite>());
    her->damage.clear();
    Step(30);
    ASSERT_FALSE(her->damage.empty());
    EXPECT_EQ(her->damage.front(), 11);
    EXPECT_GT(her->damage.size(), 1u) << "the chain's blasts follow the direct hit";
    for (size_t i = 1; i < her->damage.size(); ++i) {
        EXPECT_EQ(her->damage[i], 22);
    }
}

TEST_F(EnemyBattleMachineTest, ItsDeathMakesTwentyBlastsThenRunsItsScriptAtFrame120) {
    EnemyBattleMachine* machine = Put({}, 300);
    Target(1000, Floor(20));
    UntilMoving(*machine);
    const double x = machine->GetX(), y = machine->GetY();
    machine->OnDammaged(nullptr, 9999);
    ASSERT_EQ(machine->GetMode(), EnemyBase::Dead);
    int blasts = 0;
    Watch<EnemyBattleMachine::FireBlast>(21, [&](EnemyBattleMachine::FireBlast& blast) {
        ++blasts;
        EXPECT_TRUE(blast.hurts);
        EXPECT_LE(std::fabs(blast.GetX() - x), 30.0);
        EXPECT_LE(std::fabs(blast.GetY() - (y - 32)), 30.0);
    });
    EXPECT_EQ(blasts, 20);
    Step();
    EXPECT_TRUE(AllOnMap<EnemyBattleMachine::BombBlastGenerator>().empty());
    Step(7);
    EXPECT_EQ(machine->GetMode(), EnemyBase::Dead);
    Step();
    EXPECT_EQ(machine->GetMode(), EnemyBase::AfterDead) << "after 30 frames of Dead";
    Step(119);
    EXPECT_EQ(machine->GetMode(), EnemyBase::AfterDead);
    Step();
    EXPECT_EQ(machine->GetMode(), EnemyBase::Script);
}

} // namespace
