// Frea: the still figure, her hover, how many flames each attack emits, the breath's aims, the
// claw's tilt, where her breath and rain burn, and her defeat script.
#include "BossWorld.h"

#include "enemies/BossFrea.h"
#include "enemies/BossFreaShots.h"

#include <cmath>
#include <set>

namespace {

// This is Frea's row. Its attack_power of 24 is the damage that every claw, breath burst and rain
// hit is expected to carry.
const std::u16string kFreaRow =
    u"#define\\:id\\=BossFrea\\,hp\\=400\\,attack_power\\=24\\,down_"
    u"count\\=99\\,move_style\\=Air\\,battle_cmd_key_name\\=フレア_行動表";

// Used to turn the shots' angles from radians into degrees and to check where the hover phase
// wraps at 2π.
constexpr double kPi = 3.14159265358979323846;

class BossFreaTest : public EnemyWorld {
protected:
    // Stages a 40-cell open room with her row and the given table, registers the boss pictures and
    // puts her at (x, y). Each case calls it once.
    BossFrea* Put(const std::vector<std::u16string>& table, double x, double y,
                  ParamMap params = {}) {
        StageEnemies(OpenRoom(40), {kFreaRow}, {{u"フレア_行動表", table}});
        RegisterBossCharacters();
        return PutEnemy<BossFrea>(u"BossFrea", x, y, std::move(params));
    }
};

TEST_F(BossFreaTest, AStillFigureHoversUnhittableAndNeverAttacks) {
    ParamMap params;
    // wait_mode 1 makes her the still figure.
    params[u"wait_mode"] = ThreeTypesHolder(u"1");
    BossFrea* frea = Put({BattleRule(u"Stand", u"FireStorm")}, 300, 200, params);
    Target(200, Floor(20));
    ASSERT_TRUE(frea->IsWaitMode());
    Step();
    // The hover: y moves by sin(phase) / 2, the phase steps 5 degrees.
    for (int i = 0; i < 100; ++i) {
        const double y = frea->GetY();
        const double phase = frea->GetHoverPhase();
        Step();
        // For example, a phase of π/2 adds 0.5 to y, and one of 3π/2 takes 0.5 away.
        EXPECT_NEAR(frea->GetY(), y + std::sin(phase) * 0.5, 1e-9);
        const double next = phase + BossFrea::kHoverStep;
        // The phase resets to 0 on reaching 2π instead of wrapping by subtraction.
        EXPECT_NEAR(frea->GetHoverPhase(), next >= 2 * kPi ? 0.0 : next, 1e-9);
    }
    EXPECT_FALSE(frea->IsHittable());
    EXPECT_EQ(frea->GetAction(), u"Stand");
    int flames = 0;
    // Even over 200 more frames, her FireStorm rule never produces a flame.
    Watch<BossFrea::FireRain>(200, [&flames](BossFrea::FireRain&) { ++flames; });
    EXPECT_EQ(flames, 0);
    // The hover keeps her within 8 px of the y she was put at.
    EXPECT_NEAR(frea->GetY(), 200, 8.0) << "she stays in place";
}

TEST_F(BossFreaTest, EachAttackEmitsItsFlamesOnItsFlaggedImages) {
    struct Case {
        const char16_t* action;
        int frames; // one run of its animation at 3 frames per image
        // By the rule below, FireRain's 6 flames mean two flagged images at three frames each.
        // FireStorm's 9 mean three such images, and FireBreath's 3 mean three flagged images at
        // one flame each.
        size_t claws, rains, breaths;
    };
    // Rain and storm on each of the three frames of a flagged image; claw and breath once.
    const Case cases[] = {{u"FireClaw", 15, 1, 0, 0},
                          {u"StrongFireClaw", 15, 1, 0, 0},
                          {u"FireRain", 18, 0, 6, 0},
                          {u"FireStorm", 18, 0, 9, 0},
                          {u"FireBreath", 18, 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action));
        BossFrea* frea = Put({BattleRule(u"Stand", c.action)}, 300, 200);
        Target(200, Floor(20));
        UntilMoving(*frea);
        Step();
        ASSERT_EQ(frea->GetAction(), c.action);
        size_t claws = 0, rains = 0, breaths = 0;
        // Serials make a flame that stays on the map for several frames count only once; one set
        // serves all three kinds.
        std::set<uint64_t> seen;
        for (int i = 0; i < c.frames; ++i) {
            Step();
            const auto count = [&seen](auto shots, size_t& n) {
                for (Sprite* shot : shots) {
                    n += seen.insert(shot->GetSerial()).second ? 1 : 0;
                }
            };
            count(AllOnMap<BossFrea::FireClaw>(), claws);
            count(AllOnMap<BossFrea::FireRain>(), rains);
            count(AllOnMap<BossFrea::FireBreath>(), breaths);
        }
        EXPECT_EQ(claws, c.claws);
        EXPECT_EQ(rains, c.rains);
        EXPECT_EQ(breaths, c.breaths);
        // A counter back at 0 shows that the frame count covers exactly one run.
        EXPECT_EQ(frea->GetCounter(), 0) << "the next run starts";
    }
}

TEST_F(BossFreaTest, TheBreathAimsDownAndForwardByItsImageFlags) {
    struct Case {
        double herX;
        double degrees[3];
    };
    // To her right the aims are 60, 45 and 30 degrees; to her left they mirror as 180 minus those.
    const Case cases[] = {{500, {60, 45, 30}}, {100, {120, 135, 150}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.herX);
        BossFrea* frea = Put({BattleRule(u"Stand", u"FireBreath")}, 300, 200);
        Target(c.herX, Floor(20));
        UntilMoving(*frea);
        std::vector<double> degrees;
        Watch<BossFrea::FireBreath>(19, [&degrees](BossFrea::FireBreath& breath) {
            degrees.push_back(breath.GetAngle() * 180 / kPi);
            // Every breath leaves at speed 10, whatever its angle.
            EXPECT_NEAR(std::hypot(breath.vx, breath.vy), 10.0, 1e-9);
        });
        ASSERT_EQ(degrees.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(degrees[i], c.degrees[i], 1e-6);
        }
    }
}

TEST_F(BossFreaTest, TheClawTiltsOnlyBeyondSixtyFourPixelsOfHeight) {
    struct Case {
        double herBelow; // her y minus Frea's
        double degrees;
        double scale;
        const char16_t* action;
    };
    // At 50 px above or below she is within the 64 px, so there is no tilt. At 80 px the claw
    // tilts by 30 degrees, with the sign of the height difference. The strong claw is drawn at
    // 1.75 against 1.25.
    const Case cases[] = {{50, 0, 1.25, u"FireClaw"},
                          {-50, 0, 1.25, u"FireClaw"},
                          {80, 30, 1.25, u"FireClaw"},
                          {-80, -30, 1.75, u"StrongFireClaw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.herBelow);
        BossFrea* frea = Put({BattleRule(u"Stand", c.action)}, 300, 200);
        Target(200, 200 + c.herBelow);
        UntilMoving(*frea);
        int claws = 0;
        Watch<BossFrea::FireClaw>(15, [&](BossFrea::FireClaw& claw) {
            ++claws;
            EXPECT_NEAR(claw.GetAngle() * 180 / kPi, c.degrees, 1e-6);
            EXPECT_EQ(claw.GetScale(), c.scale);
        });
        EXPECT_EQ(claws, 1);
    }
}

TEST_F(BossFreaTest, TheClawBurnsHerOnlyOnItsFlaggedImages) {
    BossFrea* frea = Put({}, 300, 200);
    EnemyTarget* her = Target(300, 200);
    UntilMoving(*frea);
    RefObj<BossFrea::FireClaw> made(new BossFrea::FireClaw);
    BossFrea::FireClaw* claw = made.Get();
    claw->SetX(300);
    // The claw is placed directly, 24 px above her foot point, without Frea making it.
    claw->SetY(200 - 24);
    map_->AddSprite(made.CopyAsBase<Sprite>());
    std::vector<size_t> hitsByFrame;
    for (int i = 0; i < 8; ++i) {
        // Cleared each frame, so each entry counts only that frame's hits.
        her->damage.clear();
        Step();
        hitsByFrame.push_back(her->damage.size());
    }
    // Images 1 to 3 of "火炎爪" are flag 1; each area files one first-only request a frame.
    EXPECT_EQ(hitsByFrame[0], 0u);
    EXPECT_GT(hitsByFrame[1], 0u);
    EXPECT_GT(hitsByFrame[3], 0u);
    // From image 4 on nothing burns, and the claw is gone by the eighth frame.
    EXPECT_EQ(hitsByFrame[4], 0u);
    EXPECT_EQ(hitsByFrame[5], 0u);
    EXPECT_TRUE(claw->IsRemoved());
    for (int32_t power : her->damage) {
        EXPECT_EQ(power, 24);
    }
}

// Her flames dropped straight onto the heroine from above: the breath passes through her
// harmlessly and only its burst on the ground burns; the rain burns on every frame it overlaps
// her, taken or not, falls on through her and leaves a harmless flame on the ground.
TEST_F(BossFreaTest, TheBreathBurnsOnlyByItsBurstAndTheRainOnEveryFrameItTouchesHer) {
    struct Case {
        bool rain;
        bool refuse;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.rain ? "rain" : "breath") + (c.refuse ? ", refused" : ""));
        // Frea is far off at (600, 100), so her own body stays away from the target at x 200.
        BossFrea* frea = Put({}, 600, 100);
        EnemyTarget* her = Target(200, Floor(20));
        her->refuse = c.refuse;
        UntilMoving(*frea);
        her->damage.clear();
        RefObj<Mover> made;
        if (c.rain) {
            RefObj<BossFrea::FireRain> rain(new BossFrea::FireRain);
            rain.Get()->vy = 2;
            made = rain.CopyAsBase<Mover>();
        } else {
            RefObj<BossFrea::FireBreath> breath(new BossFrea::FireBreath);
            breath.Get()->vy = 4;
            made = breath.CopyAsBase<Mover>();
        }
        Mover* flame = made.Get();
        flame->SetX(200);
        // The flame starts 80 px above the floor, straight over her, so it falls through her
        // before meeting the ground.
        flame->SetY(Floor(20) - 80);
        map_->AddSprite(made.CopyAsBase<Sprite>());
        size_t whileFlying = 0;
        for (int i = 0; i < 60 && !flame->IsRemoved(); ++i) {
            Step();
            if (!flame->IsRemoved()) {
                // Counts hits only up to the last frame on which the flame itself was on the map.
                whileFlying = her->damage.size();
            }
        }
        ASSERT_TRUE(flame->IsRemoved()) << "it flies on until it meets the floor";
        // Meeting the floor leaves exactly one ground flame of the matching kind.
        EXPECT_EQ(c.rain ? AllOnMap<BossFrea::FireRainGround>().size()
                         : AllOnMap<BossFrea::FireBreathGround>().size(),
                  1u);
        const size_t atGround = her->damage.size();
        Step(12);
        if (c.rain) {
            // The refused case expects the same, so a refused rain still registers its hits.
            EXPECT_GT(whileFlying, 1u) << "a hit on each frame it overlaps her";
            EXPECT_EQ(her->damage.size(), atGround) << "the flame on the ground is harmless";
        } else {
            EXPECT_EQ(whileFlying, 0u) << "the breath itself never burns";
            EXPECT_GT(her->damage.size(), atGround) << "its burst on the ground does";
        }
        for (int32_t power : her->damage) {
            EXPECT_EQ(power, 24);
        }
    }
}

TEST_F(BossFreaTest, HerDefeatScriptStartsOnHerselfOnTheHundredTwentiethFrame) {
    BossFrea* frea = Put({}, 300, 200);
    Target(100, Floor(20));
    UntilMoving(*frea);
    // 9999 exceeds her hp of 400.
    frea->OnDammaged(nullptr, 9999);
    ASSERT_EQ(frea->GetMode(), EnemyBase::Dead);
    Step(4); // "ダメージ" at 2 frames per image
    ASSERT_EQ(frea->GetMode(), EnemyBase::AfterDead);
    // She stays AfterDead for 119 frames, turns to Script on the 120th, and stays on the map.
    Step(119);
    EXPECT_EQ(frea->GetMode(), EnemyBase::AfterDead);
    Step();
    EXPECT_EQ(frea->GetMode(), EnemyBase::Script);
    EXPECT_FALSE(frea->IsRemoved());
}

} // namespace
