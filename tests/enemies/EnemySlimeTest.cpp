// The slime: its jumps, its choice asked every frame, wait mode, the ceiling, the spike, the
// crawl at ledges and walls, and the boss's death.
#include "EnemyWorld.h"

#include "enemies/EnemySlime.h"

#include <algorithm>

namespace {

// The 80 hp and 5 attack are the slime's figures for every test here.
const std::u16string kSlimeRow =
    u"#define\\:id\\=EnemySlime\\,hp\\=80\\,attack_power\\=5\\,down_count\\=9"
    u"\\,battle_cmd_key_name\\=スライム_行動表";

// A floor on row 8 (foot y 127) under an open room, 40 cells wide.
std::vector<std::string> SlimeRoom() {
    std::vector<std::string> rows(10, std::string(40, '.'));
    rows[8] = rows[9] = std::string(40, '#');
    return rows;
}

class EnemySlimeTest : public EnemyWorld {
protected:
    EnemySlime* Put(const std::vector<std::u16string>& table, double x,
                    const std::vector<std::string>& rows = SlimeRoom(), ParamMap params = {}) {
        StageEnemies(rows, {kSlimeRow}, {{u"スライム_行動表", table}});
        EnemySlime* slime = PutEnemy<EnemySlime>(u"EnemySlime", x, Floor(8), std::move(params));
        return slime;
    }
};

TEST_F(EnemySlimeTest, TheJumpsLeaveAtTheirSpeedsTowardHer) {
    struct Case {
        const char16_t* action;
        double herX;
        double vx, vy;
    };
    // High jumps leave 5 across and 12 up, low jumps 7 across and 5 up. The sign of vx points
    // toward her: 100 is left of 300, and 500 is to its right.
    const Case cases[] = {{u"JumpAttackHigh", 100, -5.0, -12.0},
                          {u"JumpAttackHigh", 500, 5.0, -12.0},
                          {u"JumpAttackLow", 100, -7.0, -5.0},
                          {u"JumpAttackLow", 500, 7.0, -5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.herX));
        EnemySlime* slime = Put({BattleRule(u"Wait", c.action)}, 300);
        Target(c.herX, Floor(8));
        UntilMoving(*slime);
        Step(); // Wait chooses the jump
        ASSERT_EQ(slime->GetAction(), c.action);
        const double y = slime->GetY();
        Step();
        EXPECT_EQ(slime->GetVx(), c.vx);
        EXPECT_EQ(slime->GetVy(), c.vy);
        // Direction 1 goes with a leftward vx.
        EXPECT_EQ(slime->GetDirection(), c.vx < 0 ? 1 : 0);
        Step(3);
        EXPECT_EQ(slime->GetY(), y) << "crouching on its two flag-2 images";
        Step();
        EXPECT_LT(slime->GetY(), y) << "in the air";
        // Capped at 60 frames, so a jump that never lands fails the check below.
        for (int i = 0; i < 60 && slime->GetAction() == c.action; ++i) {
            Step();
        }
        EXPECT_EQ(slime->GetAction(), u"Landing");
        EXPECT_EQ(slime->GetY(), Floor(8)) << "on the floor";
    }
}

TEST_F(EnemySlimeTest, ARowAnsweringTheRunningActionRestartsItWithANewFacing) {
    // A Move row answering Move restarts the crawl on every frame, which is why the frame counter
    // reads 0.
    EnemySlime* slime = Put({BattleRule(u"Wait", u"Move"), BattleRule(u"Move", u"Move")}, 300);
    EnemyTarget* her = Target(100, Floor(8));
    UntilMoving(*slime);
    Step(3);
    EXPECT_EQ(slime->GetAction(), u"Move");
    EXPECT_EQ(slime->GetFrameCounter(), 0) << "restarted every frame";
    EXPECT_EQ(slime->GetVx(), -1.0);
    // Moving her to 500 flips both the facing and vx on the next restart.
    her->SetX(500);
    Step();
    EXPECT_EQ(slime->GetDirection(), 0);
    EXPECT_EQ(slime->GetVx(), 1.0);
}

TEST_F(EnemySlimeTest, InWaitModeItCannotBeHitAndChoosesNothing) {
    ParamMap params;
    params[u"wait_mode"] = ThreeTypesHolder(u"1");
    EnemySlime* slime = Put({BattleRule(u"Wait", u"Move")}, 300, SlimeRoom(), params);
    Target(100, Floor(8));
    ASSERT_TRUE(slime->IsWaitMode());
    EXPECT_FALSE(slime->IsBossMode());
    UntilMoving(*slime);
    // Sixty frames with a Move rule available: x must stay at 300.
    Step(60);
    EXPECT_EQ(slime->GetAction(), u"Wait");
    EXPECT_EQ(slime->GetX(), 300.0);
    EXPECT_FALSE(slime->IsHittable());
}

TEST_F(EnemySlimeTest, RisingIntoACeilingItStepsBackAlongItsPath) {
    // A ceiling on row 6 (y 96 to 111), two cells above the floor.
    std::vector<std::string> rows = SlimeRoom();
    rows[6] = std::string(40, '#');
    EnemySlime* slime = Put({BattleRule(u"Wait", u"JumpAttackHigh")}, 300, rows);
    Target(100, Floor(8));
    UntilMoving(*slime);
    Step(5); // the choice, then four crouching frames
    bool steppedBack = false;
    for (int i = 0; i < 6 && !steppedBack; ++i) {
        // A step back undoes the frame's move. x gains back the 5 it moved toward her, and y - vy
        // (vy is negative while rising) returns it below the blocked rise.
        const double x = slime->GetX(), y = slime->GetY(), vy = slime->GetVy();
        Step();
        if (slime->GetY() > y) {
            steppedBack = true;
            EXPECT_EQ(slime->GetX(), x + 5.0) << "back against its -5";
            EXPECT_EQ(slime->GetY(), y - vy);
        }
    }
    EXPECT_TRUE(steppedBack);
    // 112 is the first pixel below row 6 (6 × 16 + 16).
    EXPECT_GE(slime->GetY(), 112.0) << "never inside the ceiling";
}

TEST_F(EnemySlimeTest, TheSpikeHurtsOnlyOnFlagOneImagesAndSoundsOnceOnFlagTwoInView) {
    EnemySlime* slime = Put({BattleRule(u"Wait", u"NeedleAttack")}, 300);
    LoadSounds({u"slime1"});
    UntilMoving(*slime);
    EnemyTarget* her = Target(300, Floor(8));
    Step(); // Wait chooses the spike
    ASSERT_EQ(slime->GetAction(), u"NeedleAttack");
    // This call drains earlier sounds, so only the spike's sound is compared below.
    Played();
    std::vector<size_t> hurtAt;
    for (int frame = 0; frame < 10; ++frame) {
        const size_t before = her->damage.size();
        Step();
        if (her->damage.size() > before) {
            hurtAt.push_back(static_cast<size_t>(frame));
        }
        // She is kept under the slime, so only the image's flag decides whether a frame hurts.
        her->SetX(slime->GetX());
    }
    // Two frames a picture: pictures 2 and 3 (frames 4 to 7) carry flag 1.
    EXPECT_EQ(hurtAt, (std::vector<size_t>{4, 5, 6, 7}));
    EXPECT_EQ(Played(), std::vector<std::string>{"slime1"});
    // Its end on frame 9 goes back to Wait, where the table starts the spike again.
    EXPECT_EQ(slime->GetAction(), u"NeedleAttack");
    EXPECT_EQ(slime->GetFrameCounter(), 0);
    // Out of view the next spike runs its course without a sound.
    map_->SetCameraX(slime->GetX() + 5000);
    Step(10);
    EXPECT_EQ(slime->GetAction(), u"NeedleAttack");
    EXPECT_EQ(slime->GetFrameCounter(), 0);
    EXPECT_TRUE(Played().empty());
}

TEST_F(EnemySlimeTest, ACrawlStopsAtALedgeAndKeepsPushingAtAWall) {
    struct Case {
        const char* name;
        int column; // the edge: the ledge's first empty cell or the wall
        bool wall;
    };
    for (const Case& c : {Case{"ledge", 22, false}, Case{"wall", 22, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = SlimeRoom();
        if (c.wall) {
            rows[7][static_cast<size_t>(c.column)] = '#';
        } else {
            for (size_t col = static_cast<size_t>(c.column); col < 40; ++col) {
                rows[8][col] = rows[9][col] = '.';
            }
        }
        // Column 22 starts at x 352, so the slime starts 6 pixels short of the edge.
        EnemySlime* slime = Put({BattleRule(u"Wait", u"Move")}, c.column * 16 - 6, rows);
        Target(600, Floor(8));
        UntilMoving(*slime);
        double maxX = 0.0;
        int restarts = 0;
        for (int i = 0; i < 12; ++i) {
            Step();
            maxX = std::max(maxX, slime->GetX());
            EXPECT_EQ(slime->GetAction(), u"Move");
            restarts += slime->GetFrameCounter() == 0 ? 1 : 0;
        }
        // It never reaches the edge's first pixel.
        EXPECT_LT(maxX, c.column * 16.0);
        // At the ledge every crawl stops at once (and the table starts the next); at the wall
        // one crawl pushes on.
        if (c.wall) {
            EXPECT_EQ(restarts, 1);
        } else {
            EXPECT_GE(restarts, 4);
        }
    }
}

TEST_F(EnemySlimeTest, ABossSlimeVanishesAtDeathAndStartsItsScriptOnceOnTheHundredTwentiethFrame) {
    ParamMap params;
    params[u"boss_mode"] = ThreeTypesHolder(u"1");
    EnemySlime* slime = Put({}, 300, SlimeRoom(), params);
    EnemyTarget* her = Target(100, Floor(8));
    ASSERT_TRUE(slime->IsBossMode());
    UntilMoving(*slime);
    // 999 is far beyond the 80 hp, so it dies at once.
    slime->OnDammaged(nullptr, 999);
    ASSERT_EQ(slime->GetMode(), EnemyBase::Dead);
    Step(8); // the blinking death
    EXPECT_EQ(slime->GetMode(), EnemyBase::AfterDead);
    EXPECT_FALSE(slime->IsRemoved());
    // Counted from AfterDead: for 119 frames no event runs, and a null definition means it is not
    // drawn while it stays on the map.
    Step(119);
    EXPECT_TRUE(her->events.empty());
    EXPECT_EQ(slime->GetCurrentDefinition(), nullptr) << "nothing drawn";
    Step();
    EXPECT_EQ(her->events, std::vector<std::u16string>{u"ボス_スライム *スライムを倒した"});
    // 200 more frames prove the script runs only once.
    Step(200);
    EXPECT_EQ(her->events.size(), 1u);
    EXPECT_FALSE(slime->IsRemoved());
}

} // namespace
