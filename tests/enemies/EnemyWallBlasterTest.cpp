// The wall blaster: how it sits by its direction, its silence off screen, and its flame, which
// burns only through its four tips on flagged images and with the power it was lit with.
#include "ArmouryWorld.h"

#include "enemies/EnemyInfo.h"
#include "enemies/EnemyWallBlaster.h"

#include <cmath>
#include <set>

namespace {

const std::u16string kBlasterRow = u"#define\\:id\\=EnemyWallBlaster\\,hp\\=12\\,attack_power\\=14"
                                   u"\\,down_count\\=99\\,move_style\\=Air";

class EnemyWallBlasterTest : public EnemyWorld {
protected:
    EnemyWallBlaster* Put(double x, double y, const char16_t* direction) {
        StageEnemies(OpenRoom(100), {kBlasterRow});
        RegisterArmouryCharacters();
        ParamMap params;
        params[u"direction"] = ThreeTypesHolder(direction);
        return PutEnemy<EnemyWallBlaster>(u"EnemyWallBlaster", x, y, std::move(params));
    }
};

TEST_F(EnemyWallBlasterTest, ItsDirectionTurnsOrMirrorsIt) {
    struct Case {
        const char16_t* direction;
        double degrees, dx, dy;
        int32_t mirrored;
    };
    const Case cases[] = {{u"right", 0, 18, 0, 0},
                          {u"down", 90, 0, 0, 0},
                          {u"left", 0, 0, 0, 1},
                          {u"up", 270, 0, -12, 0},
                          {u"sideways", 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.direction));
        EnemyWallBlaster* blaster = Put(100, 200, c.direction);
        EXPECT_DOUBLE_EQ(blaster->GetAngle(), c.degrees * M_PI / 180.0);
        EXPECT_DOUBLE_EQ(blaster->GetX(), 100 + c.dx);
        EXPECT_DOUBLE_EQ(blaster->GetY(), 200 + c.dy);
        EXPECT_EQ(blaster->GetDirection(), c.mirrored);
    }
}

TEST_F(EnemyWallBlasterTest, OffScreenItKeepsItsRhythmButFiresOnlyOnceInView) {
    EnemyWallBlaster* blaster = Put(1400, 200, u"right");
    Target(100, Floor(20));
    Step(80);
    EXPECT_TRUE(AllOnMap<EnemyWallBlaster::BlastFire>().empty());
    EXPECT_GT(blaster->GetCounter(), 0);
    blaster->SetX(100);
    std::set<uint64_t> fires;
    for (int i = 0; i < 36; ++i) {
        Step();
        for (const auto* fire : AllOnMap<EnemyWallBlaster::BlastFire>()) {
            fires.insert(fire->GetSerial());
        }
    }
    EXPECT_EQ(fires.size(), 1u) << "one flame in one turn of its mouth";
}

TEST_F(EnemyWallBlasterTest, TheFlameBurnsOnlyThroughItsTipsWithThePowerItWasLitWith) {
    struct Case {
        const char* where;
        double herOffset; // from the blaster's muzzle, along the flame
        bool burnt;
    };
    const Case cases[] = {{"at a tip", 60, true}, {"on the picture past the tips", 95, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The muzzle lies 18 + 16 pixels right of the chip, level with her middle.
        EnemyWallBlaster* blaster = Put(100, Floor(20) - 18, u"right");
        EnemyTarget* her = Target(134 + c.herOffset, Floor(20));
        EnemyWallBlaster::BlastFire* fire = nullptr;
        for (int i = 0; i < 40 && !fire; ++i) {
            Step();
            fire = FirstOnMap<EnemyWallBlaster::BlastFire>();
        }
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->GetPower(), 14);
        // A stronger row later does not change a flame already lit.
        const_cast<EnemyInfo*>(blaster->GetInfo())->attackPower = 40;
        Step();
        EXPECT_EQ(fire->GetTips().Areas().size(), 4u);
        Step(7);
        EXPECT_EQ(!her->damage.empty(), c.burnt);
        for (int32_t power : her->damage) {
            EXPECT_EQ(power, 14);
        }
    }
}

} // namespace
