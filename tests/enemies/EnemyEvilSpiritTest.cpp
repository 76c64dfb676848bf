// The evil spirit and its lightning: columns that meet the ground at once or never, cancelling a
// segment (with a second column growing out of the freed pool places), the fades, the warp's jump,
// the attack image flags, and its defeat script from the common store.
#include "SpiritAndGolemWorld.h"

#include "enemies/EnemyEvilSpirit.h"
#include "enemies/EnemyEvilSpiritShots.h"
#include "framework/FrequencyMoverGenerator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>

namespace {

using Thunder = EnemyEvilSpirit::Thunder;

class EnemyEvilSpiritTest : public SpiritAndGolemWorld {
protected:
    // Stages a 60-wide room with the spirit's row and the given table under its key, then
    // registers the pictures; Put then places the spirit 100 px above the floor.
    void Stage(const std::vector<std::u16string>& table = {}) {
        StageEnemies(OpenRoom(60), {kSpiritRow}, {{u"悪霊_行動表", table}});
        RegisterSpiritAndGolemCharacters();
    }
    EnemyEvilSpirit* Put(const std::vector<std::u16string>& table, double x) {
        Stage(table);
        return PutEnemy<EnemyEvilSpirit>(u"EnemyEvilSpirit", x, Floor(20) - 100);
    }
    // A lightning source at (x, y), as the spirit places it.
    void Source(double x, double y) {
        // Built and added directly, so a lightning column can be tested with no spirit casting it.
        RefObj<EnemyEvilSpirit::GenerateThunder> made(new EnemyEvilSpirit::GenerateThunder);
        made.Get()->SetX(x);
        made.Get()->SetY(y);
        map_->AddSprite(made.CopyAsBase<Sprite>());
    }
    // The live segments at x, top first.
    std::vector<Thunder*> Column(double x) {
        // Matching x exactly works because each segment is placed at its source's x; removed
        // segments still listed on the map are skipped.
        std::vector<Thunder*> column;
        for (Thunder* t : AllOnMap<Thunder>()) {
            if (t->GetX() == x && !t->IsRemoved()) {
                column.push_back(t);
            }
        }
        // Sorted by ascending y, so index 0 is the top segment.
        std::sort(column.begin(), column.end(),
                  [](Thunder* a, Thunder* b) { return a->GetY() < b->GetY(); });
        return column;
    }
    // The spirit's battle-store script "*t" of the statements.
    void Script(const std::vector<std::u16string>& statements) {
        // Wraps the statements under label *t and ends with a long #wait, so once the statements
        // are done the script rests on #wait, which tests read from GetCmdInfo.
        std::vector<std::u16string> all = {u"*t"};
        all.insert(all.end(), statements.begin(), statements.end());
        all.push_back(u"#wait\\:count\\=9999");
        FillTestStore(BattleStore, u"悪霊(アクション)", all);
    }
};

TEST_F(EnemyEvilSpiritTest, AColumnStartingInTheGroundFlashesAtOnceAndNeverGrows) {
    Stage();
    Target(100, Floor(20));
    // The source is 8 px below the floor's top, inside the ground, so its one segment is grounded
    // at once and one ThunderGround appears.
    Source(300, Floor(20) + 8);
    Step(4);
    const std::vector<Thunder*> column = Column(300);
    ASSERT_EQ(column.size(), 1u);
    EXPECT_EQ(column.front()->GetState(), Thunder::kGrounded);
    EXPECT_EQ(AllOnMap<EnemyEvilSpirit::ThunderGround>().size(), 1u);
}

TEST_F(EnemyEvilSpiritTest, WithoutGroundAColumnGrowsASegmentAFrameAndEachLives60Frames) {
    Stage();
    Target(100, Floor(20));
    // Far above the map: 60 segments 31 px apart reach only -3000 + 59 × 31 = -1171, so no segment
    // ever meets ground.
    Source(300, -3000);
    size_t most = 0;
    uint64_t first = 0;
    int firstGoneAt = -1;
    for (int frame = 1; frame <= 90; ++frame) {
        Step();
        const std::vector<Thunder*> column = Column(300);
        most = std::max(most, column.size());
        if (frame == 1) {
            ASSERT_EQ(column.size(), 1u) << "the first on the source's first frame";
            // The first segment's serial marks it, so its removal is seen even if its place is
            // reused.
            first = column.front()->GetSerial();
        }
        if (firstGoneAt < 0 && std::none_of(column.begin(), column.end(), [first](Thunder* t) {
                return t->GetSerial() == first;
            })) {
            firstGoneAt = frame;
        }
        if (frame == 10) {
            ASSERT_EQ(column.size(), 10u);
            for (size_t i = 1; i < column.size(); ++i) {
                // Neighbouring segments are exactly 31 px apart.
                EXPECT_EQ(column[i]->GetY() - column[i - 1]->GetY(), 31.0);
            }
        }
    }
    // Made on frame 1 and updated from frame 2: gone on its 60th update.
    EXPECT_EQ(firstGoneAt, 61);
    // One new segment a frame and 60 updates each caps the column at 60 live segments.
    EXPECT_EQ(most, 60u);
}

TEST_F(EnemyEvilSpiritTest, CancellingAMiddleSegmentKeepsThePartAbove) {
    Stage();
    Target(100, Floor(20));
    Source(300, -3000);
    Step(10);
    std::vector<Thunder*> column = Column(300);
    ASSERT_EQ(column.size(), 10u);
    // Cancelling index 4, the fifth, removes everything below it, leaving it last with no next
    // segment.
    column[4]->Cancel();
    Step();
    column = Column(300);
    ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(column[4]->GetState(), Thunder::kCancelled);
    EXPECT_EQ(column[4]->GetNext(), nullptr);
    Step(5);
    EXPECT_EQ(Column(300).size(), 5u) << "nothing grows below a cancelled segment";
}

TEST_F(EnemyEvilSpiritTest, ALaterCancelAboveNeverReachesASecondColumnInTheFreedPlaces) {
    Stage();
    Target(100, Floor(20));
    Source(300, -3000);
    Step(12);
    std::vector<Thunder*> first = Column(300);
    ASSERT_EQ(first.size(), 12u);
    Thunder* top = first.front();
    // After cancelling index 3 only four segments remain, and the second source's segments can
    // take the freed places.
    first[3]->Cancel();
    Step();
    Source(500, -3000);
    Step(30);
    const size_t second = Column(500).size();
    ASSERT_GE(second, 29u);
    // Cancelling the top removes the rest of the first column but leaves the second column
    // growing, one segment per step.
    top->Cancel();
    Step();
    EXPECT_EQ(Column(500).size(), second + 1) << "the second column grows on untouched";
    EXPECT_EQ(Column(300).size(), 1u) << "the top alone: the rest of its chain is gone";
}

TEST_F(EnemyEvilSpiritTest, FadesTakeTwentyFrames) {
    struct Case {
        const char16_t* command;
        uint8_t from, to;
    };
    // alpha_down takes 200 to 0 and alpha_up 0 to 200, each over 20 frames.
    const Case cases[] = {{u"#alpha_down\\:", 200, 0}, {u"#alpha_up\\:", 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.command));
        // Put restages for each case, so each fade starts on a fresh map.
        EnemyEvilSpirit* spirit = Put({}, 300);
        Target(100, Floor(20));
        UntilMoving(*spirit);
        Script({c.command});
        spirit->SetAlpha(c.from);
        spirit->StartEvent(u"悪霊(アクション)", u"*t");
        int frames = 0;
        // Counts steps until the script reaches the trailing #wait, capped at 100.
        do {
            Step();
            ++frames;
        } while (frames < 100 && spirit->GetCmdInfo().command != u"#wait");
        EXPECT_EQ(frames, 20);
        EXPECT_EQ(spirit->GetAlpha(), c.to);
    }
}

TEST_F(EnemyEvilSpiritTest, MoveJumpsToTheDistanceAboveHerFeetAndWithoutOneChangesNothing) {
    EnemyEvilSpirit* spirit = Put({}, 300);
    EnemyTarget* her = Target(200, Floor(20));
    UntilMoving(*spirit);
    Script({u"#move\\:distance\\=96"});
    // The script restarts 40 times; each jump lands 96 px from her feet, and dy ≤ -96 × sin 45° ≈
    // -67.9 keeps it at least 45 degrees above her.
    for (int i = 0; i < 40; ++i) {
        spirit->StartEvent(u"悪霊(アクション)", u"*t");
        Step();
        const double dx = spirit->GetX() - her->GetX(), dy = spirit->GetY() - her->GetY();
        EXPECT_NEAR(std::hypot(dx, dy), 96.0, 1e-9);
        EXPECT_LE(dy, -96.0 * std::sin(45.0 * 3.14159265358979323846 / 180.0) + 1e-9);
    }
    // Two moves with no distance around an enable_hit; the spirit must stay put, stay hittable and
    // log one line, and four steps are enough to reach the #wait.
    Script({u"#move\\:", u"#enable_hit\\:", u"#move\\:"});
    const double x = spirit->GetX(), y = spirit->GetY();
    const size_t logged = LogLines().size();
    spirit->SetHittable(true);
    spirit->StartEvent(u"悪霊(アクション)", u"*t");
    Step(4);
    EXPECT_EQ(spirit->GetCmdInfo().command, u"#wait") << "each moved on";
    EXPECT_EQ(spirit->GetX(), x);
    EXPECT_EQ(spirit->GetY(), y);
    EXPECT_TRUE(spirit->IsHittable());
    EXPECT_EQ(LogLines().size(), logged + 1) << "logged once";
}

TEST_F(EnemyEvilSpiritTest, TheRaisedHandsCastByTheirImageFlags) {
    struct Case {
        const char16_t* action;
        size_t curses, lights, sources;
    };
    // Flags 1 to 4 curse; thunder takes flag 1 (the glows) and 4, and leaves 2 and 3.
    const Case cases[] = {{u"CurseAttack", 4, 0, 0}, {u"ThunderAttack", 0, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action));
        EnemyEvilSpirit* spirit = Put({BattleRule(u"Wait", c.action)}, 300);
        Target(100, Floor(20));
        UntilMoving(*spirit);
        size_t curses = 0, lights = 0, sources = 0;
        std::set<uint64_t> seen;
        // The type is taken from a null pointer of that type; each serial counts once, so a sprite
        // alive over several frames is counted once.
        const auto count = [this, &seen](auto* type, size_t& n) {
            for (auto* s : AllOnMap<std::remove_pointer_t<decltype(type)>>()) {
                n += seen.insert(s->GetSerial()).second ? 1 : 0;
            }
        };
        for (int i = 0; i < 8; ++i) {
            Step();
            count(static_cast<EnemyEvilSpirit::Curse*>(nullptr), curses);
            count(static_cast<EnemyEvilSpirit::EnergyLight*>(nullptr), lights);
            count(static_cast<EnemyEvilSpirit::GenerateThunder*>(nullptr), sources);
        }
        EXPECT_EQ(curses, c.curses);
        EXPECT_EQ(lights, c.lights);
        EXPECT_EQ(sources, c.sources);
        // Either cast leaves the spirit at kShownAlpha.
        EXPECT_EQ(spirit->GetAlpha(), EnemyEvilSpirit::kShownAlpha);
    }
}

TEST_F(EnemyEvilSpiritTest, ACurseTakesItsPowerFromItsSpiritAndPoisons) {
    EnemyEvilSpirit* spirit = Put({BattleRule(u"Wait", u"CurseAttack")}, 300);
    EnemyTarget* her = Target(250, Floor(20));
    UntilMoving(*spirit);
    // Within 40 frames the curse has hurt her at x 250 for 20 and a FrequencyMoverGenerator is on
    // the map.
    Step(40);
    ASSERT_FALSE(her->damage.empty());
    EXPECT_EQ(her->damage.front(), 20);
    EXPECT_FALSE(AllOnMap<FrequencyMoverGenerator>().empty());
}

TEST_F(EnemyEvilSpiritTest, ItsDefeatScriptComesFromTheCommonStore120FramesAfterDeath) {
    EnemyEvilSpirit* spirit = Put({}, 300);
    Target(100, Floor(20));
    UntilMoving(*spirit);
    // The defeat script is stored in the common store under the boss's name, not in the battle
    // store.
    FillTestStore(CommonStore, u"ボス_悪霊", {u"*ボスを倒した", u"#wait\\:count\\=9999"});
    spirit->OnDammaged(nullptr, 9999);
    ASSERT_EQ(spirit->GetMode(), EnemyBase::Dead);
    Step(30);
    EXPECT_EQ(spirit->GetMode(), EnemyBase::AfterDead);
    Step(119);
    EXPECT_EQ(spirit->GetMode(), EnemyBase::AfterDead);
    // After 30 + 119 steps it is still AfterDead; the 150th step enters Script at the stored
    // #wait.
    Step();
    EXPECT_EQ(spirit->GetMode(), EnemyBase::Script);
    EXPECT_EQ(spirit->GetCmdInfo().command, u"#wait");
}

} // namespace
