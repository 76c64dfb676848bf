// The golem and its shots: a stomp that a wall or a ledge turns round, the needle fan whichever
// way it faces, a plain golem's death against a boss's defeat script, the rock wall's hurting
// frames and a needle's life.
#include "SpiritAndGolemWorld.h"

#include "enemies/EnemyGolem.h"
#include "enemies/EnemyGolemShots.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class EnemyGolemTest : public SpiritAndGolemWorld {
protected:
    // Stages the given rows with the golem's row and table, registers the pictures and stands the
    // golem on the floor of row 20, passing any params such as boss_mode.
    EnemyGolem* Put(const std::vector<std::string>& rows, const std::vector<std::u16string>& table,
                    double x, ParamMap params = {}) {
        StageEnemies(rows, {kGolemRow}, {{u"ゴーレム_行動表", table}});
        RegisterSpiritAndGolemCharacters();
        return PutEnemy<EnemyGolem>(u"EnemyGolem", x, Floor(20), std::move(params));
    }
};

TEST_F(EnemyGolemTest, AStompIntoAWallOrOverALedgeTurnsItRoundInstead) {
    struct Case {
        const char* label;
        int cell; // a cell on row 19 (a wall) or a gap in rows 20-21 (a ledge); -1 none
        bool wall;
        double dx; // of its first stomp
    };
    // It faces left after its opening; the golem stands on column 20 (x 320).
    const Case cases[] = {
        {"open floor", -1, false, -6.0}, {"wall", 19, true, 0.0}, {"ledge", 19, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> rows = OpenRoom(40);
        // The wall goes on row 19, column 19, just left of the golem's column 20; the ledge clears
        // floor columns 0 to 19 on rows 20 and 21.
        if (c.cell >= 0 && c.wall) {
            rows[19][static_cast<size_t>(c.cell)] = '#';
        } else if (c.cell >= 0) {
            for (int col = 0; col <= c.cell; ++col) {
                rows[20][static_cast<size_t>(col)] = rows[21][static_cast<size_t>(col)] = '.';
            }
        }
        EnemyGolem* golem = Put(rows, {BattleRule(u"Wait", u"Move")}, 320.5);
        Target(600, Floor(20));
        UntilMoving(*golem);
        const double x = golem->GetX(), y = golem->GetY();
        int frames = 0;
        // Ends at the first change of x or direction, capped at 20 frames.
        while (frames < 20 && golem->GetX() == x && golem->GetDirection() == 1) {
            Step();
            ++frames;
        }
        EXPECT_EQ(golem->GetX() - x, c.dx);
        EXPECT_EQ(golem->GetY(), y);
        EXPECT_EQ(golem->GetDirection(), c.dx == 0.0 ? 0 : 1);
    }
}

TEST_F(EnemyGolemTest, TheNeedleFanIsTheSameWhicheverWayItFaces) {
    // Her at 100 puts her to its left and at 600 to its right.
    for (const double herX : {100.0, 600.0}) {
        SCOPED_TRACE(herX);
        LoadSounds({u"charge_attack"});
        EnemyGolem* golem = Put(OpenRoom(40), {BattleRule(u"Wait", u"NeedleShot")}, 320);
        Target(herX, Floor(20));
        UntilMoving(*golem);
        Played();
        // A multiset keeps repeated angles; each needle is counted once by serial.
        std::multiset<long> degrees;
        std::set<uint64_t> seen;
        for (int i = 0; i < 8; ++i) {
            Step();
            for (EnemyGolem::RockNeedle* needle : AllOnMap<EnemyGolem::RockNeedle>()) {
                if (seen.insert(needle->GetSerial()).second) {
                    degrees.insert(std::lround(needle->GetAngle() * 180.0 / 3.14159265358979));
                }
            }
        }
        EXPECT_EQ(golem->GetDirection(), herX < 320 ? 1 : 0);
        // The same eight needles whichever way it faces: four at 10, -20, -50 and -80 degrees and
        // their mirror images at 180 minus each.
        EXPECT_EQ(degrees, (std::multiset<long>{10, -20, -50, -80, 170, 200, 230, 260}));
        const std::vector<std::string> played = Played();
        EXPECT_EQ(std::count(played.begin(), played.end(), "charge_attack"), 4)
            << "on every image's first frame, flagged or not";
    }
}

TEST_F(EnemyGolemTest, APlainGolemGoesAfter8BlinksAndABossRunsItsScriptAt120) {
    for (const bool boss : {false, true}) {
        SCOPED_TRACE(boss);
        ParamMap params;
        // boss_mode 1 makes a boss, 0 a plain golem; the store is filled either way.
        params[u"boss_mode"] = ThreeTypesHolder(boss ? u"1" : u"0");
        EnemyGolem* golem = Put(OpenRoom(40), {}, 320, params);
        Target(600, Floor(20));
        UntilMoving(*golem);
        FillTestStore(CommonStore, u"ボス_ゴーレム", {u"*ボスを倒した", u"#wait\\:count\\=9999"});
        golem->OnDammaged(nullptr, 9999);
        ASSERT_EQ(golem->GetMode(), EnemyBase::Dead);
        if (!boss) {
            // A plain golem is still on the map after 7 steps and gone after 9.
            Step(7);
            EXPECT_EQ(AllOnMap<EnemyGolem>().size(), 1u);
            Step(2);
            EXPECT_TRUE(AllOnMap<EnemyGolem>().empty());
            continue;
        }
        // A boss follows the spirit's timing: AfterDead through 149 steps, Script on the 150th.
        Step(30);
        EXPECT_EQ(golem->GetMode(), EnemyBase::AfterDead);
        Step(119);
        EXPECT_EQ(golem->GetMode(), EnemyBase::AfterDead);
        Step();
        EXPECT_EQ(golem->GetMode(), EnemyBase::Script);
        EXPECT_EQ(golem->GetCmdInfo().command, u"#wait");
    }
}

TEST_F(EnemyGolemTest, ARockWallHurtsOnlyBeforeItsImagesFlagged2) {
    Put(OpenRoom(40), {}, 100);
    EnemyTarget* her = Target(400, Floor(20));
    // The wall is placed at her feet; damage from staging is cleared so only the wall's hits are
    // counted.
    RefObj<EnemyGolem::RockWall> made(new EnemyGolem::RockWall);
    made.Get()->SetX(400);
    made.Get()->SetY(Floor(20));
    map_->AddSprite(made.CopyAsBase<Sprite>());
    her->damage.clear();
    std::vector<int> hurt;
    for (int frame = 1; frame <= 8; ++frame) {
        const size_t before = her->damage.size();
        Step();
        if (her->damage.size() > before) {
            hurt.push_back(frame);
        }
    }
    // Images 0 to 5 of "壁" flagged 0, 1, 2, 2, 1, 0: it hurts while images 1 and 2 show.
    ASSERT_EQ(hurt.size(), 2u);
    // Two hurting frames in a row, each for 18; after 8 frames the wall is gone.
    EXPECT_EQ(hurt[1] - hurt[0], 1);
    EXPECT_EQ(her->damage.front(), 18);
    EXPECT_TRUE(AllOnMap<EnemyGolem::RockWall>().empty());
}

TEST_F(EnemyGolemTest, ANeedleLivesAtMost89Frames) {
    Put(OpenRoom(40), {}, 100);
    Target(600, Floor(20));
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    // Taken from the shared memory pool and aimed straight up at 270 degrees.
    RefObj<EnemyGolem::RockNeedle> made = pools->New<EnemyGolem::RockNeedle>();
    EnemyGolem::RockNeedle* needle = made.Get();
    needle->SetX(300);
    needle->SetY(Floor(20) - 40);
    needle->SetAngle(270.0 * 3.14159265358979323846 / 180.0); // up, out of the map
    map_->AddSprite(made.CopyAsBase<Sprite>());
    int frames = 0;
    // Capped at 200 frames so a needle that is never removed fails the check instead of looping
    // forever.
    while (frames < 200 && !needle->IsRemoved()) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 90) << "removed on its 90th update, so seen alive for 89";
}

} // namespace
