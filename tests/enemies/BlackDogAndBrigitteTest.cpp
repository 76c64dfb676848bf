// The black dog's leaps, its fire ball and its deaths; Boss Brigitte's wait, jumps, fire-ball
// directions, a death in mid-air and her defeat script.
#include "EnemyWorld.h"

#include "characters/BrigitteFireBall.h"
#include "data/SpriteGroup.h"
#include "enemies/BossBrigitte.h"
#include "enemies/EnemyBlackDog.h"
#include "world/EffectHitmark.h"

namespace {

// This is the dog's row in the escaped #define form. Its attack_power of 14 is the damage the fire
// ball test expects, and battle_cmd_key_name names the table that Stage supplies under the same
// key.
const std::u16string kDogRow = u"#define\\:id\\=EnemyBlackDog\\,hp\\=80\\,attack_power\\=14"
                               u"\\,down_count\\=9\\,battle_cmd_key_name\\=ブラックドッグ_行動表";
// This is Brigitte's row; its battle_cmd_key_name matches the second table key in Stage.
const std::u16string kBrigitteRow = u"#define\\:id\\=BossBrigitte\\,hp\\=150\\,attack_power\\=12"
                                    u"\\,down_count\\=99\\,battle_cmd_key_name\\=ブリジット_行動表";

// A floor on row `floor` under an open room 40 cells wide.
std::vector<std::string> GuardRoom(int floor = 8) {
    // The room has floor + 2 rows of 40 open cells, and the last two become wall. For example, the
    // default 8 gives rows 0 to 7 open and rows 8 and 9 solid, while 30 gives 32 rows.
    std::vector<std::string> rows(static_cast<size_t>(floor + 2), std::string(40, '.'));
    rows[static_cast<size_t>(floor)] = rows[static_cast<size_t>(floor + 1)] = std::string(40, '#');
    return rows;
}

// Test pictures of the two characters; each animation has a body rectangle of its own height, so
// the shown one can be told from the rectangle.
void RegisterDogAndBrigitteCharacters() {
    struct Anim {
        const char16_t* name;
        int images;
        std::vector<uint8_t> flags;
        int16_t height;
    };
    const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
        EnemyWorld::RegisterAnimations(
            character, anims, [](const Anim& a, int, writers::CharacterDefinitionSource& d) {
                // The rectangle stands on the foot point, 16 wide and a.height tall, so
                // ShownHeight later returns a.height, e.g. 32 while ダメージ shows.
                const SpriteRect rect{-8, static_cast<int16_t>(-a.height), 16, a.height};
                d.bodyRects[0] = rect;
                d.attackRects[0] = rect;
                d.partPoints[0] = {8, static_cast<int16_t>(-a.height / 2)};
                d.partPoints[3] = {6, -20};
                return EnemyWorld::Solid(8, 8, 0x303040);
            });
    };
    // The dog's heights (8, 9 and 20 to 24) differ from one another; keep them distinct or
    // ShownHeight can no longer tell the animations apart. In ジャンプ攻撃1, flag 2 on image 0 marks the
    // crouch that sets the leap speeds, and flag 1 marks the flight images, as the leap test steps
    // through them.
    make(u"black_dog", {{u"待機", 2, {}, 20},
                        {u"ジャンプ攻撃1", 4, {2, 1, 1, 1}, 21},
                        {u"ジャンプ攻撃2", 2, {}, 22},
                        {u"口を開く", 4, {0, 0, 1, 0}, 23},
                        {u"ダメージ", 1, {}, 24},
                        {u"炎", 2, {}, 8},
                        {u"炎消滅", 3, {}, 9}});
    // Brigitte's heights (10 to 13, 30 to 33 and 36 to 39) are likewise all distinct; the
    // air-death test reads 32 and 33 to see ダメージ and やられた.
    make(u"brigitte", {{u"立ち", 4, {}, 36},
                       {u"走る", 6, {}, 37},
                       {u"ジャンプ", 3, {}, 38},
                       {u"立ち攻撃", 4, {0, 0, 1, 0}, 39},
                       {u"下段攻撃", 4, {0, 0, 1, 0}, 30},
                       {u"ジャンプ攻撃1", 4, {0, 0, 1, 0}, 31},
                       {u"ダメージ", 2, {}, 32},
                       {u"やられた", 3, {}, 33},
                       {u"杖", 1, {}, 10},
                       {u"ファイアボール発生", 2, {}, 11},
                       {u"ファイアボール発射", 2, {}, 12},
                       {u"ファイアボール消滅", 2, {}, 13}});
}

int32_t ShownHeight(const Sprite& sprite) {
    std::array<SpriteRect, 2> body;
    std::array<SpriteRect, 4> attack;
    // Returns -1 when GetFrameRects reports no current frame; only the first body rectangle is
    // read.
    return sprite.GetFrameRects(body, attack) ? body[0].height : -1;
}

class BlackDogAndBrigitteTest : public EnemyWorld {
protected:
    // Stages the room, both rows and both action tables, then registers the test pictures. Each
    // test case calls it again before putting enemies.
    void Stage(const std::vector<std::u16string>& dogTable,
               const std::vector<std::u16string>& brigitteTable,
               const std::vector<std::string>& rows = GuardRoom()) {
        StageEnemies(rows, {kDogRow, kBrigitteRow},
                     {{u"ブラックドッグ_行動表", dogTable}, {u"ブリジット_行動表", brigitteTable}});
        RegisterDogAndBrigitteCharacters();
    }
    EnemyBlackDog* Dog(double x, double y, ParamMap params = {}) {
        return PutEnemy<EnemyBlackDog>(u"EnemyBlackDog", x, y, std::move(params));
    }
    // fightAtOnce sets mode to 1; without it she stays in Opening and cannot be hit.
    BossBrigitte* Brigitte(double x, double y, bool fightAtOnce = true) {
        ParamMap params;
        if (fightAtOnce) {
            params[u"mode"] = ThreeTypesHolder(u"1");
        }
        return PutEnemy<BossBrigitte>(u"BossBrigitte", x, y, std::move(params));
    }
};

TEST_F(BlackDogAndBrigitteTest, DogLeapsLeaveAtTheirSpeedsAndFallOnlyOnFlightImages) {
    struct Case {
        const char16_t* action;
        double herX;
        double vx, vy;
    };
    // With the dog at 300, she stands to its right when herX is 500 and to its left when it is
    // 100, so vx takes the sign of her side. The high leap is faster in both directions.
    const Case cases[] = {{u"JumpAttack", 500, 8.0, -10.0},
                          {u"JumpAttack", 100, -8.0, -10.0},
                          {u"HighJumpAttack", 500, 12.0, -16.0},
                          {u"HighJumpAttack", 100, -12.0, -16.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.herX));
        Stage({BattleRule(u"Wait", c.action)}, {});
        LoadSounds({u"charge_attack"});
        EnemyBlackDog* dog = Dog(300, Floor(8));
        Target(c.herX, Floor(8));
        UntilMoving(*dog);
        Step(); // Wait chooses the leap
        ASSERT_EQ(dog->GetAction(), c.action);
        // Drains the sound log, so the later Played() holds only the crouch's sound.
        Played();
        map_->SetCameraX(dog->GetX() + 2000.0); // the dog far out of view
        const double x = dog->GetX(), y = dog->GetY();
        Step(2); // the crouch, flag 2
        // Its charge sounds once, on the crouch's first frame, heard wherever the dog is.
        ASSERT_TRUE(dog->IsOutOfView());
        EXPECT_EQ(Played(), std::vector<std::string>{"charge_attack"});
        EXPECT_EQ(dog->GetVx(), c.vx);
        EXPECT_EQ(dog->GetVy(), c.vy);
        // During the crouch the speeds are set, but the dog has not moved yet.
        EXPECT_EQ(dog->GetX(), x);
        EXPECT_EQ(dog->GetY(), y);
        Step(); // the first flight frame
        // The flight frame moves by the speeds set on the crouch and only then adds kFall. For
        // example, a JumpAttack to the right ends at (x + 8, y - 10) with vy equal to -10 + kFall.
        EXPECT_EQ(dog->GetX(), x + c.vx);
        EXPECT_EQ(dog->GetY(), y + c.vy);
        EXPECT_EQ(dog->GetVy(), c.vy + EnemyBlackDog::kFall);
    }
}

TEST_F(BlackDogAndBrigitteTest, DogOnTheHeldLastImageKeepsFallingUntilItLands) {
    // The floor on row 30 lies far below the dog at row 5, so the fall outlasts the animation.
    Stage({BattleRule(u"Wait", u"JumpAttack")}, {}, GuardRoom(30));
    EnemyBlackDog* dog = Dog(300, Floor(5));
    Target(320, Floor(30));
    UntilMoving(*dog);
    Step();
    ASSERT_EQ(dog->GetAction(), u"JumpAttack");
    Step(12); // past the leap's eight frames
    ASSERT_EQ(dog->GetAction(), u"JumpAttack");
    for (int i = 0; i < 5; ++i) {
        const double vy = dog->GetVy(), y = dog->GetY();
        Step();
        // On the held last image, y still advances by the previous vy each frame, and vy grows by
        // kFall.
        EXPECT_EQ(dog->GetVy(), vy + EnemyBlackDog::kFall);
        EXPECT_EQ(dog->GetY(), y + vy);
    }
    // The cap of 60 frames bounds the wait in case it never lands.
    for (int i = 0; i < 60 && dog->GetAction() == u"JumpAttack"; ++i) {
        Step();
    }
    EXPECT_EQ(dog->GetAction(), u"JumpAttackLanding");
    // Landing puts the dog exactly on the floor line, not below it.
    EXPECT_EQ(dog->GetY(), Floor(30));
}

TEST_F(BlackDogAndBrigitteTest, DogFireBallGrowsAndMarksAHitEvenWhenRefused) {
    Stage({}, {});
    EnemyTarget* her = Target(300, Floor(8));
    // Refusing still counts her as attacked and still leaves a hit mark.
    her->refuse = true;
    // The ball is made directly instead of being breathed by a dog. The test's RefObj holds one
    // reference, while the map gets its own through CopyAsBase.
    RefObj<EnemyBlackDog::FireBreath> breath(new EnemyBlackDog::FireBreath);
    EnemyBlackDog::FireBreath* ball = breath.Get();
    ball->SetX(100);
    ball->SetY(Floor(8) - 10);
    map_->AddSprite(breath.CopyAsBase<Sprite>());
    EXPECT_EQ(ball->GetScale(), EnemyBlackDog::FireBreath::kStartScale);
    EXPECT_EQ(ball->GetDamage(), 14);
    for (int i = 0; i < 60 && !ball->IsDying(); ++i) {
        Step();
    }
    ASSERT_TRUE(ball->IsDying());
    ASSERT_EQ(her->attackers.size(), 1u);
    EXPECT_EQ(her->attackers.front(), ball);
    EXPECT_FALSE(AllOnMap<EffectHitmark>().empty()) << "marked though she refused";
    EXPECT_GT(ball->GetScale(), 1.0) << "grown as it rolled";
}

TEST_F(BlackDogAndBrigitteTest, DogDeathBlinksThenGoesOrRunsItsScriptOnItself) {
    struct Case {
        bool boss;
        int blink;
    };
    // The blink lasts kDeathFrames for an ordinary dog and kBossDeathFrames when boss_mode is set.
    for (const Case c :
         {Case{false, EnemyBlackDog::kDeathFrames}, Case{true, EnemyBlackDog::kBossDeathFrames}}) {
        SCOPED_TRACE(c.boss ? "boss" : "ordinary");
        Stage({}, {});
        ParamMap params;
        if (c.boss) {
            params[u"boss_mode"] = ThreeTypesHolder(u"1");
        }
        EnemyBlackDog* dog = Dog(300, Floor(8), params);
        Target(100, Floor(8));
        UntilMoving(*dog);
        // 999 exceeds the row's hp of 80, so one call kills; no attacker is needed.
        dog->OnDammaged(nullptr, 999);
        ASSERT_EQ(dog->GetMode(), EnemyBase::Dead);
        // The dog is still Dead after blink - 1 frames and past it on the next frame, so Dead
        // lasts exactly blink frames.
        Step(c.blink - 1);
        EXPECT_EQ(dog->GetMode(), EnemyBase::Dead);
        Step();
        if (!c.boss) {
            EXPECT_TRUE(dog->IsRemoved());
            continue;
        }
        EXPECT_EQ(dog->GetMode(), EnemyBase::AfterDead);
        // AfterDead lasts 120 frames: it is unchanged after 119 and turns into Script on the next.
        Step(119);
        EXPECT_EQ(dog->GetMode(), EnemyBase::AfterDead);
        Step();
        EXPECT_EQ(dog->GetMode(), EnemyBase::Script) << "its own script at the 120th frame";
        EXPECT_FALSE(dog->IsRemoved());
    }
}

TEST_F(BlackDogAndBrigitteTest, BrigitteWithoutModeWaitsUnhittableInOpening) {
    Stage({}, {BattleRule(u"Stand", u"Attack")});
    BossBrigitte* waiting = Brigitte(300, Floor(8), false);
    BossBrigitte* fighting = Brigitte(400, Floor(8), true);
    Target(100, Floor(8));
    // After 100 frames, only the one with mode 1 has started moving.
    Step(100);
    EXPECT_EQ(waiting->GetMode(), EnemyBase::Opening);
    EXPECT_FALSE(waiting->IsHittable());
    EXPECT_EQ(fighting->GetMode(), EnemyBase::Move);
}

TEST_F(BlackDogAndBrigitteTest, BrigitteJumpsTakeTheirSpeedsAndJumpAttackKeepsThem) {
    struct Case {
        const char16_t* action;
        double herX;
        double vx;
    };
    // Jump_Forward moves toward her and Jump_Back moves away, so the sign flips with herX; a plain
    // Jump has no x speed.
    const Case cases[] = {{u"Jump", 500, 0.0},         {u"Jump", 100, 0.0},
                          {u"Jump_Forward", 500, 4.0}, {u"Jump_Forward", 100, -4.0},
                          {u"Jump_Back", 500, -4.0},   {u"Jump_Back", 100, 4.0},
                          {u"Jump_Attack", 500, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.herX));
        Stage({}, {BattleRule(u"Stand", c.action)});
        BossBrigitte* boss = Brigitte(300, Floor(8));
        Target(c.herX, Floor(8));
        UntilMoving(*boss);
        // The speeds are preset before the choice is made. Only Jump_Attack keeps these values;
        // the other jumps overwrite them with their own, with vy at -10.
        boss->SetJumpSpeeds(2.5, 1.5); // what a jump attack flies with
        Step();
        ASSERT_EQ(boss->GetAction(), c.action);
        EXPECT_EQ(boss->GetJumpSpeedX(), c.vx);
        EXPECT_EQ(boss->GetJumpSpeedY(), c.action == std::u16string(u"Jump_Attack") ? 1.5 : -10.0);
    }
}

TEST_F(BlackDogAndBrigitteTest, BrigitteBallsFlySidewaysOrDownFromAJumpAttackAndStaySo) {
    struct Case {
        const char16_t* action;
        double herX, herY; // her foot point; the boss is at (300, row 5)
        int32_t code;
    };
    // She is at row 5. A target far below on row 30 turns a jump attack's ball downward, and one
    // on row 1 above leaves it sideways; the ground attacks fire sideways.
    const Case cases[] = {{u"Attack", 500, Floor(5), BrigitteFireBall::kRight},
                          {u"Attack", 100, Floor(5), BrigitteFireBall::kLeft},
                          {u"Squat_Attack", 100, Floor(5), BrigitteFireBall::kLeft},
                          {u"Jump_Attack", 500, Floor(30), BrigitteFireBall::kDownRight},
                          {u"Jump_Attack", 100, Floor(30), BrigitteFireBall::kDownLeft},
                          {u"Jump_Attack", 500, Floor(1), BrigitteFireBall::kRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action) + " " + std::to_string(c.herX));
        Stage({}, {}, GuardRoom(30)); // she stands in the air, far above the floor
        BossBrigitte* boss = Brigitte(300, Floor(5));
        Target(c.herX, c.herY);
        UntilMoving(*boss);
        // The action is set directly, since her table is empty.
        boss->SetAction(c.action);
        std::vector<BrigitteFireBall*> balls;
        // Waits up to 12 frames for the first ball, then expects exactly one.
        for (int i = 0; i < 12 && balls.empty(); ++i) {
            Step();
            balls = AllOnMap<BrigitteFireBall>();
        }
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(balls.front()->GetDirectionCode(), c.code);
        EXPECT_EQ(balls.front()->GetTargetMask(), SpriteGroup::kHeroine);
        // Once charged, the ball must be flying and keep the direction chosen when it appeared.
        for (int i = 0; i < 10 && balls.front()->GetState() == BrigitteFireBall::kCharging; ++i) {
            Step();
        }
        EXPECT_EQ(balls.front()->GetState(), BrigitteFireBall::kFlying);
        EXPECT_EQ(balls.front()->GetDirectionCode(), c.code) << "after the charge";
    }
}

TEST_F(BlackDogAndBrigitteTest, BrigitteKilledInTheAirFallsHurtThenFallsDownAndCallsOnce) {
    Stage({}, {}, GuardRoom(30));
    BossBrigitte* boss = Brigitte(300, Floor(20));
    EnemyTarget* her = Target(100, Floor(30));
    UntilMoving(*boss);
    boss->SetAction(u"Jump");
    // A small upward speed keeps her in the air, high above the floor on row 30, when she is hit.
    boss->SetJumpSpeeds(0.0, -2.0);
    Step(2);
    // 9999 is beyond her hp of 150, so she dies mid-jump.
    boss->OnDammaged(nullptr, 9999);
    ASSERT_EQ(boss->GetMode(), EnemyBase::Dead);
    const double y = boss->GetY();
    Step(3);
    EXPECT_GT(boss->GetY(), y) << "still falling";
    EXPECT_EQ(ShownHeight(*boss), 32) << "ダメージ in the air";
    for (int i = 0; i < 80 && !boss->IsOnGround(); ++i) {
        Step();
    }
    ASSERT_TRUE(boss->IsOnGround());
    EXPECT_EQ(boss->GetY(), Floor(30));
    Step();
    EXPECT_EQ(ShownHeight(*boss), 33) << "やられた on the ground";
    // Dead must end within 30 frames after landing.
    for (int i = 0; i < 30 && boss->GetMode() == EnemyBase::Dead; ++i) {
        Step();
    }
    ASSERT_EQ(boss->GetMode(), EnemyBase::AfterDead);
    Step(119);
    // The defeat event is called on the 120th AfterDead frame, exactly once. The 150 frames after
    // it add no second call, and she stays on the map.
    EXPECT_TRUE(her->events.empty());
    Step();
    EXPECT_EQ(her->events, std::vector<std::u16string>{u"ボス_ブリジット *倒された"});
    Step(150);
    EXPECT_EQ(her->events.size(), 1u);
    EXPECT_FALSE(boss->IsRemoved());
}

} // namespace
