// The gargoyle girl: her creation options, the trembling of "War_Readiness", the claw dash's aim,
// which attacks a hit interrupts, the breath's one shell with its chips, and her defeat script.
#include "BossWorld.h"

#include "enemies/EnemyGurgoyle.h"
#include "enemies/EnemyGurgoyleShots.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Her enemy-info row in the escaped "#define" form: 180 hit points, attack power 16, a down count
// of 99 and the Air move style. The two literals join into "move_style", and battle_cmd_key_name
// names the action table that Put stages beside this row.
const std::u16string kGurgoyleRow =
    u"#define\\:id\\=EnemyGurgoyle\\,hp\\=180\\,attack_power\\=16\\,down_count\\=99\\,move_"
    u"style\\=Air\\,battle_cmd_key_name\\=ガーゴイル_行動表";

// Registers the "gloria" animations her code plays. The image counts and per-image flags set the
// timing the tests rely on: "石化ブレス" breathes on its flag-1 image, "吐息" touches on its flag-1 and
// flag-2 images, and "石化エフェクト" follows on its flag-0 images and holds on its flag-1 ones.
void RegisterGloriaCharacter() {
    struct Anim {
        const char16_t* name;
        int images;
        std::vector<uint8_t> flags;
    };
    const std::vector<Anim> anims = {{u"壁つかまり", 1, {}},
                                     {u"前進", 4, {}},
                                     {u"後退", 4, {}},
                                     {u"爪攻撃1", 6, {0, 0, 1, 2, 2, 2}},
                                     {u"爪攻撃2", 4, {0, 1, 0, 0}},
                                     {u"石化ブレス", 4, {0, 0, 1, 0}},
                                     {u"ダメージ", 1, {}},
                                     {u"やられた", 3, {}},
                                     {u"爪攻撃エフェクト", 4, {}},
                                     {u"吐息", 6, {1, 1, 1, 2, 2, 3}},
                                     {u"石化エフェクト", 6, {0, 0, 0, 1, 1, 1}},
                                     {u"石片", 1, {}}};
    // One 32 by 48 rectangle standing on her foot point is both body and attack box on every
    // image. Part point 0 at (0, -44) is the head that the breath test expects the shot to start
    // from.
    const SpriteRect rect{-16, -48, 32, 48};
    EnemyWorld::RegisterAnimations(u"gloria", anims,
                                   [&](const Anim&, int, writers::CharacterDefinitionSource& d) {
                                       d.bodyRects[0] = rect;
                                       d.attackRects[0] = rect;
                                       d.partPoints[0] = {0, -44};
                                       // Each image is a plain 8 by 8 picture, since only the
                                       // rectangles and points matter here.
                                       return EnemyWorld::Solid(8, 8, 0x8090A0);
                                   });
}

class EnemyGurgoyleTest : public EnemyWorld {
protected:
    // Stages her row and its action table, registers her animations and the sounds her attacks
    // play, then places her at (x, y). "bomb1" is the sound counted when the shell bursts. The
    // default params put her in battle mode; an empty map leaves her in Opening, as the first two
    // tests show.
    EnemyGurgoyle* Put(const std::vector<std::u16string>& rules, double x, double y,
                       ParamMap params = Battle()) {
        StageEnemies(OpenRoom(40), {kGurgoyleRow}, {{u"ガーゴイル_行動表", rules}});
        RegisterGloriaCharacter();
        LoadSounds({u"bomb1", u"wind_slash", u"throw2"});
        return PutEnemy<EnemyGurgoyle>(u"EnemyGurgoyle", x, y, std::move(params));
    }
    static ParamMap Battle() {
        ParamMap params;
        params[u"battle_mode"] = ThreeTypesHolder(u"1");
        return params;
    }
    // Fighting, her action turned at once from "Wait" to the one given.
    EnemyGurgoyle* Fighting(const std::u16string& action, double x, double y) {
        // With only the Wait-to-action rule she can choose nothing else. UntilMoving returns once
        // she is in Move, and callers check the action after their next Step.
        EnemyGurgoyle* gurgoyle = Put({BattleRule(u"Wait", action)}, x, y);
        UntilMoving(*gurgoyle);
        return gurgoyle;
    }
};

TEST_F(EnemyGurgoyleTest, HerCreationOptionsSetHerFacingAndWhetherSheFights) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char16_t*, const char16_t*>> params;
        int32_t direction;
        bool fights;
    };
    // Direction "right" gives 0 and any other value gives 1. Any battle_mode value, even "0",
    // makes her fight; an empty one leaves her in Opening and unhittable, even after 100 more
    // frames.
    const Case cases[] = {{"no options", {}, 1, false},
                          {"facing right", {{u"direction", u"right"}}, 0, false},
                          {"facing anything else", {{u"direction", u"up"}}, 1, false},
                          {"battle mode 1", {{u"battle_mode", u"1"}}, 1, true},
                          {"battle mode 0", {{u"battle_mode", u"0"}}, 1, true},
                          {"battle mode empty", {{u"battle_mode", u""}}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamMap params;
        for (const auto& [key, value] : c.params) {
            params[key] = ThreeTypesHolder(value);
        }
        EnemyGurgoyle* gurgoyle = Put({}, 300, 100, params);
        EXPECT_EQ(gurgoyle->GetY(), 116) << "16 pixels below her generator";
        EXPECT_EQ(gurgoyle->GetDirection(), c.direction);
        Target(320, Floor(20));
        Step(2);
        EXPECT_EQ(gurgoyle->GetMode(), c.fights ? EnemyBase::Move : EnemyBase::Opening);
        EXPECT_EQ(gurgoyle->IsHittable(), c.fights);
        Step(100);
        EXPECT_EQ(gurgoyle->GetMode(), c.fights ? EnemyBase::Move : EnemyBase::Opening);
    }
}

TEST_F(EnemyGurgoyleTest, WarReadinessTremblesThreePixelsDownAndUp) {
    // The empty params keep her out of battle, so she is still in Opening when the command arrives
    // three frames in.
    EnemyGurgoyle* gurgoyle = Put({}, 300, 100, {});
    Target(320, Floor(20));
    Step(3);
    gurgoyle->ReceiveShortCommand(u"War_Readiness", ThreeTypesHolder(u""));
    EXPECT_EQ(gurgoyle->GetAction(), u"War_Readiness");
    std::vector<double> moves;
    for (int i = 0; i < 6; ++i) {
        const double before = gurgoyle->GetY();
        Step();
        moves.push_back(gurgoyle->GetY() - before);
    }
    // Each frame moves her 3 pixels down and then 3 up again, so after six frames she is back at
    // her starting y.
    EXPECT_EQ(moves, (std::vector<double>{3, -3, 3, -3, 3, -3}));
    gurgoyle->ReceiveShortCommand(u"Battle", ThreeTypesHolder(u""));
    EXPECT_EQ(gurgoyle->GetAction(), u"War_Readiness") << "other commands go unheard";
    EXPECT_EQ(gurgoyle->GetMode(), EnemyBase::Opening);
}

TEST_F(EnemyGurgoyleTest, TheClawDashAimsOnceAndEndsNearTheAimNotNearHer) {
    EnemyGurgoyle* gurgoyle = Fighting(u"Claw_Attack", 420, 150);
    EnemyTarget* her = Target(200, Floor(20));
    Step();
    ASSERT_EQ(gurgoyle->GetAction(), u"Claw_Attack");
    // Two rising images climb 4 pixels a frame; the aim image comes next.
    const double y = gurgoyle->GetY();
    // Four frames at 4 pixels each lift her by 16.
    Step(4);
    EXPECT_EQ(gurgoyle->GetY(), y - 16);
    Step();
    // The aim is read on the frame after the climb and equals the heroine's position at that
    // moment.
    const double aimX = gurgoyle->GetTargetX(), aimY = gurgoyle->GetTargetY();
    EXPECT_EQ(aimX, 200);
    EXPECT_EQ(aimY, Floor(20));
    her->SetX(560); // she steps away behind her: the aim stays
    int frames = 0;
    // The 60-frame cap stops a dash that never ends from hanging the test. Every frame of the dash
    // must keep the aim that was taken before the heroine moved.
    while (gurgoyle->GetAction() == u"Claw_Attack" && frames < 60) {
        Step();
        ++frames;
        EXPECT_EQ(gurgoyle->GetTargetX(), aimX);
    }
    ASSERT_EQ(gurgoyle->GetAction(), u"Claw_Attack_End");
    // Ending within 64 pixels of the aim, and not of the heroine now at x 560, shows she flew to
    // the remembered point.
    EXPECT_LE(std::hypot(gurgoyle->GetX() - aimX, gurgoyle->GetY() - aimY), 64.0);
    // The flash is absent on the end frame itself and appears one Step later.
    EXPECT_EQ(AllOnMap<EnemyGurgoyle::CrawAttackEffect>().size(), 0u);
    Step();
    const auto flashes = AllOnMap<EnemyGurgoyle::CrawAttackEffect>();
    ASSERT_EQ(flashes.size(), 1u);
    // It takes her place in its own update, a glide step behind at most.
    EXPECT_NEAR(flashes.front()->GetX(), gurgoyle->GetX(), EnemyGurgoyle::kDashSpeed);
}

TEST_F(EnemyGurgoyleTest, AHitResumesAnAttackButTurnsAnythingElseIntoDammage) {
    struct Case {
        const char16_t* action;
        const char16_t* after;
    };
    // Wait and Move_Forward give way to Dammage, while a hit during either attack resumes that
    // attack once the hit has passed.
    const Case cases[] = {{u"Wait", u"Dammage"},
                          {u"Move_Forward", u"Dammage"},
                          {u"Claw_Attack", u"Claw_Attack"},
                          {u"Rock_Breath", u"Rock_Breath"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action));
        EnemyGurgoyle* gurgoyle =
            c.action == std::u16string(u"Wait") ? Put({}, 300, 150) : Fighting(c.action, 300, 150);
        Target(100, Floor(20));
        UntilMoving(*gurgoyle);
        Step();
        ASSERT_EQ(gurgoyle->GetAction(), c.action);
        // One point of damage with no attacker keeps her in Dammage for three more frames, and she
        // returns to Move on the fourth.
        gurgoyle->OnDammaged(nullptr, 1);
        Step(3);
        EXPECT_EQ(gurgoyle->GetMode(), EnemyBase::Dammage);
        Step();
        EXPECT_EQ(gurgoyle->GetMode(), EnemyBase::Move);
        EXPECT_EQ(gurgoyle->GetAction(), c.after);
    }
}

TEST_F(EnemyGurgoyleTest, OneBreathMakesOneShellThatFollowsPinsAndBurstsIntoFourChips) {
    EnemyGurgoyle* gurgoyle = Fighting(u"Rock_Breath", 300, 100);
    EnemyTarget* her = Target(100, Floor(20));
    // "石化ブレス" at 4 frames an image breathes on its flag-1 image, from her head.
    std::set<uint64_t> breaths;
    EnemyGurgoyle::RockBreath* breath = nullptr;
    // Serials tell new breaths from ones already seen. Sixteen frames cover the four images at
    // four frames each, and exactly one breath may appear, placed at her part point 0 and facing
    // her way.
    for (int i = 0; i < 16; ++i) {
        Step();
        for (auto* b : AllOnMap<EnemyGurgoyle::RockBreath>()) {
            if (breaths.insert(b->GetSerial()).second) {
                breath = b;
                double x = 0.0, y = 0.0;
                gurgoyle->GetPartPosition(0, x, y);
                EXPECT_EQ(b->GetX(), x);
                EXPECT_EQ(b->GetY(), y);
                EXPECT_EQ(b->GetDirection(), gurgoyle->GetDirection());
            }
        }
    }
    ASSERT_EQ(breaths.size(), 1u);
    ASSERT_NE(breath, nullptr);
    // Moved onto her, it touches her on every flag-1 and flag-2 frame but shells her once.
    breath->SetX(her->GetX());
    breath->SetY(her->GetY());
    std::set<uint64_t> shells;
    EnemyGurgoyle::RockEffect* shell = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Her y is reapplied before every frame so the breath stays on her through all six.
        breath->SetY(her->GetY());
        Step();
        for (auto* e : AllOnMap<EnemyGurgoyle::RockEffect>()) {
            if (shells.insert(e->GetSerial()).second) {
                shell = e;
            }
        }
    }
    // Six frames of contact make one shell, use up the breath's hits and leave her damage list
    // empty.
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(breath->GetHitsLeft(), 0);
    EXPECT_TRUE(her->damage.empty()) << "the breath deals no damage";
    EXPECT_EQ(shell->GetTarget(), her);

    // "石化エフェクト" at 6 frames an image: it follows her on images 0 to 2 ...
    her->SetX(150);
    Step();
    EXPECT_EQ(shell->GetX(), 150);
    EXPECT_LT(shell->GetZ(), her->GetZ());
    Step(14);
    // ... and holds her where it closed on images 3 to 5.
    const double heldX = shell->GetX();
    // Moving her 40 pixels away is undone within two frames, because the closed shell holds her at
    // its x.
    her->SetX(heldX + 40);
    Step(2);
    EXPECT_EQ(her->GetX(), heldX);
    Played();
    int frames = 0;
    // The 40-frame cap bounds the wait for the shell to burst.
    while (AllOnMap<EnemyGurgoyle::RockEffect>().size() == 1 && frames < 40) {
        Step();
        ++frames;
    }
    EXPECT_EQ(AllOnMap<EnemyGurgoyle::RockEffect>().size(), 0u);
    const auto chips = AllOnMap<EnemyGurgoyle::RockBreak>();
    // The burst leaves four chips and plays "bomb1" once for each. Each chip gets a sideways speed
    // between -3 and 3.
    EXPECT_EQ(chips.size(), 4u);
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "bomb1"), 4);
    for (auto* chip : chips) {
        EXPECT_GE(chip->GetSpeedX(), -3.0);
        EXPECT_LE(chip->GetSpeedX(), 3.0);
    }
    // The chips fall on a parabola and leave once out of view.
    Step(120);
    EXPECT_EQ(AllOnMap<EnemyGurgoyle::RockBreak>().size(), 0u);
}

TEST_F(EnemyGurgoyleTest, HerDefeatScriptRunsOnTheHeroineOnTheHundredTwentiethFrame) {
    EnemyGurgoyle* gurgoyle = Put({}, 300, 150);
    EnemyTarget* her = Target(100, Floor(20));
    UntilMoving(*gurgoyle);
    // Put's default battle mode makes her hittable, and 9999 damage kills her at once.
    gurgoyle->OnDammaged(nullptr, 9999);
    ASSERT_EQ(gurgoyle->GetMode(), EnemyBase::Dead);
    Step(30); // "やられた" at 10 frames an image
    ASSERT_EQ(gurgoyle->GetMode(), EnemyBase::AfterDead);
    // After 119 frames in AfterDead no event has run. The 120th frame runs her script on the
    // heroine, and 100 more frames add nothing, so it runs once.
    Step(119);
    EXPECT_TRUE(her->events.empty());
    Step();
    EXPECT_EQ(her->events, std::vector<std::u16string>{u"ボス_ガーゴイル *ガーゴイルを倒した"});
    Step(100);
    EXPECT_EQ(her->events.size(), 1u);
}

} // namespace
