// The mimic: how its creation options set it up, the sleeping box that weapons pass through until
// it is threatened, the minimum cost of a hit while it waits, its fire, its dive and its defeat
// script.
#include "BossWorld.h"

#include "data/SpriteGroup.h"
#include "enemies/EnemyMimic.h"

#include <algorithm>
#include <cmath>

namespace {

// The row staged for EnemyMimic: its hp of 160 and attack_power of 16 are the figures the fire and
// burn checks below depend on. The escaped separators are the table's row syntax and must stay as
// they are.
const std::u16string kMimicRow =
    u"#define\\:id\\=EnemyMimic\\,hp\\=160\\,attack_power\\=16\\,down_count\\=99\\,move_style\\="
    u"Air\\,battle_cmd_key_name\\=ミミック_行動表";

// Builds the "mimic" character: six animations, each owning a consecutive run of definitions. The
// image counts are 1, 3, 3, 3, 1 and 4, so the first animation gets definition 0, the second 1 to
// 3, and so on, up to 11 to 14 for the last one.
void RegisterMimicCharacter() {
    writers::CharacterSource s;
    const SpriteRect box{-16, -28, 32, 28};
    const SpriteRect fire{-24, -40, 48, 44};
    const std::vector<std::pair<const char16_t*, int>> anims = {
        {u"待機", 1},  {u"口を開ける", 3}, {u"攻撃1", 3},
        {u"攻撃2", 3}, {u"ダメージ", 1},   {u"炎", 4}};
    for (const auto& [name, images] : anims) {
        std::vector<int16_t> numbers;
        for (int i = 0; i < images; ++i) {
            // Read before the push_back, so the number is the index the definition is about to
            // take.
            numbers.push_back(static_cast<int16_t>(s.definitions.size()));
            writers::CharacterDefinitionSource d;
            // Only the last animation's images get the larger fire rectangle. Each image uses the
            // same rectangle for both its body and its attack area.
            const SpriteRect rect = std::u16string(name) == u"炎" ? fire : box;
            d.bodyRects[0] = rect;
            d.attackRects[0] = rect;
            d.flags = 0x0B;
            s.definitions.push_back(d);
            // One picture per definition, so pictures and definitions grow in step.
            s.pictures.push_back(EnemyWorld::Solid(8, 8, 0xA06020));
        }
        s.animations.push_back({name, numbers, {}});
    }
    EnemyWorld::Register(u"mimic", s);
}

class EnemyMimicTest : public EnemyWorld {
protected:
    // The mimic at (x, y) in a wide open room with the battle rules given.
    EnemyMimic* Put(const std::vector<std::u16string>& rules, double x, double y,
                    ParamMap params = {}) {
        // The battle table is keyed by the same name as the row's battle_cmd_key_name, which is
        // how the given rules reach this mimic.
        StageEnemies(OpenRoom(40), {kMimicRow}, {{u"ミミック_行動表", rules}});
        RegisterMimicCharacter();
        // "fire1" is loaded so the fire test can count how often it is played.
        LoadSounds({u"fire1"});
        return PutEnemy<EnemyMimic>(u"EnemyMimic", x, y, std::move(params));
    }
    static ParamMap Mode(const char16_t* mode) {
        ParamMap params;
        params[u"mode"] = ThreeTypesHolder(mode);
        return params;
    }
    // A fighting mimic in Move, its action turned at once from "Wait" to the one given.
    EnemyMimic* Fighting(const std::u16string& action, double x, double y) {
        // A single rule from Wait to the action. After UntilMoving, one more Step runs the frame
        // on which that rule is read.
        EnemyMimic* mimic = Put({BattleRule(u"Wait", action)}, x, y, Mode(u"battle"));
        UntilMoving(*mimic);
        Step();
        EXPECT_EQ(mimic->GetAction(), action);
        return mimic;
    }
    size_t FiresOnMap() const { return AllOnMap<EnemyMimic::DammageFire>().size(); }
};

// Each case checks the action a mimic starts with, given how it was created.
TEST_F(EnemyMimicTest, ItsCreationOptionsChooseASleepingOrAFightingBox) {
    struct Case {
        const char* name;
        bool record;
        std::vector<std::pair<const char16_t*, const char16_t*>> params;
        const char16_t* action;
    };
    // An empty starting action comes only from having no record or from a mode of exactly "wait".
    // A missing mode and any other text both start in Battle.
    const Case cases[] = {{"no record", false, {}, u""},
                          {"no mode", true, {}, u"Battle"},
                          {"wait", true, {{u"mode", u"wait"}}, u""},
                          {"battle", true, {{u"mode", u"battle"}}, u"Battle"},
                          {"other text", true, {{u"mode", u"sleep"}}, u"Battle"}};
    // Put is called once to stage the table and character. The cases then build mimics through
    // InstanceGenerator without adding them to the map.
    Put({}, 300, Floor(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamMap params;
        for (const auto& [key, value] : c.params) {
            params[key] = ThreeTypesHolder(value);
        }
        // Left null for the "no record" case.
        RefObj<SendValue> value;
        if (c.record) {
            value = RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(u"EnemyMimic", params));
        }
        RefObj<InstanceGenerator> made = InstanceGenerator::Create(u"EnemyMimic", value);
        auto* mimic = dynamic_cast<EnemyMimic*>(made.Get());
        ASSERT_NE(mimic, nullptr);
        EXPECT_EQ(mimic->GetAction(), c.action);
    }
}

TEST_F(EnemyMimicTest, ASleepingBoxIsPassedThroughUntilThreatenedAndNeverFightsByItself) {
    // It is given a rule that would make it fly, to show that a sleeping box never follows it.
    EnemyMimic* mimic = Put({BattleRule(u"Wait", u"Fly_Up")}, 300, Floor(20), Mode(u"wait"));
    Target(200, Floor(20));
    // A hundred frames with her nearby prove it never wakes by itself.
    Step(100);
    EXPECT_EQ(mimic->GetMode(), EnemyBase::Opening);
    EXPECT_EQ(mimic->GetSpriteGroup(), 0x808);
    mimic->ReceiveShortCommand(u"a word", ThreeTypesHolder(u""));
    EXPECT_EQ(mimic->GetSpriteGroup(), 0x808) << "only \"threat\" wakes it";

    // "threat" moves the group from 0x808 to 0x888, a value that includes the SpriteGroup::kEnemy
    // bit checked just below.
    mimic->ReceiveShortCommand(u"threat", ThreeTypesHolder(u""));
    EXPECT_EQ(mimic->GetAction(), u"Treat");
    EXPECT_EQ(mimic->GetSpriteGroup(), 0x888);
    EXPECT_NE(mimic->GetSpriteGroup() & SpriteGroup::kEnemy, 0);
    // It shakes 2 pixels up and down and holds its lid open, still in its opening.
    const double y = mimic->GetY();
    std::vector<double> moves;
    for (int i = 0; i < 8; ++i) {
        const double before = mimic->GetY();
        Step();
        moves.push_back(mimic->GetY() - before);
    }
    EXPECT_EQ(moves, (std::vector<double>{-2, 2, -2, 2, -2, 2, -2, 2}));
    EXPECT_EQ(mimic->GetY(), y);
    EXPECT_EQ(mimic->GetMode(), EnemyBase::Opening);
    EXPECT_EQ(mimic->GetCounter(), 5) << "the lid's last image holds";
}

// Each test checks one behaviour of the mimic.
TEST_F(EnemyMimicTest, AFightingBoxStaysClosedForThirtyFrames) {
    EnemyMimic* mimic = Put({}, 300, Floor(20), Mode(u"battle"));
    Target(200, Floor(20));
    // The boundary: 29 frames leave it opening, the 30th puts it in Move, and the frame after that
    // takes up Wait.
    Step(29);
    EXPECT_EQ(mimic->GetMode(), EnemyBase::Opening);
    Step();
    EXPECT_EQ(mimic->GetMode(), EnemyBase::Move);
    Step();
    EXPECT_EQ(mimic->GetAction(), u"Wait");
}

TEST_F(EnemyMimicTest, AHitWhileItWaitsCostsExactlyOne) {
    struct Case {
        const char16_t* action;
        int32_t power;
        double cost;
    };
    // In Wait, both a hit of 50 and a hit of 1 cost exactly 1 point. Once it is in Fly_Stay, the
    // full 50 is taken.
    const Case cases[] = {{u"Wait", 50, 1}, {u"Wait", 1, 1}, {u"Fly_Stay", 50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.action));
        // The Wait cases use Put with an empty table, because Fighting would turn the mimic out of
        // Wait.
        EnemyMimic* mimic = c.action == std::u16string(u"Wait") ? Put({}, 300, 200, Mode(u"battle"))
                                                                : Fighting(c.action, 300, 200);
        Target(100, Floor(20));
        UntilMoving(*mimic);
        Step();
        ASSERT_EQ(mimic->GetAction(), c.action);
        const double hp = mimic->GetHp();
        // A null attacker leaves the hit's power as the only input.
        mimic->OnDammaged(nullptr, c.power);
        EXPECT_EQ(mimic->GetHp(), hp - c.cost);
    }
}

TEST_F(EnemyMimicTest, TheFireIsLitOnceBelowHalfAndBurnsHerEveryFrame) {
    EnemyMimic* mimic = Fighting(u"Fly_Stay", 300, 200);
    EnemyTarget* her = Target(300, 200);
    // This call drains the sounds played so far, so the count below sees only the fire's sound.
    Played();
    // 160 hit points: 90 left is not below half.
    mimic->OnDammaged(nullptr, 70);
    Step(5);
    EXPECT_FALSE(mimic->IsBurning());
    EXPECT_EQ(FiresOnMap(), 0u);
    // 20 more points leaves 70, which is below the half of 80 and lights the fire.
    mimic->OnDammaged(nullptr, 20);
    Step();
    EXPECT_TRUE(mimic->IsBurning());
    // A further hit, down to 60, must not light a second fire or play the sound again.
    mimic->OnDammaged(nullptr, 10);
    Step(5);
    EXPECT_EQ(FiresOnMap(), 1u) << "lit once";
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "fire1"), 1);

    // The fire follows the box and burns her on every frame with the mimic's power.
    Step(4);
    // The lists are cleared after the fire has settled, so the next ten frames are counted from
    // zero.
    her->attackers.clear();
    her->damage.clear();
    Step(10);
    const auto fires = AllOnMap<EnemyMimic::DammageFire>();
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(fires.front()->GetX(), mimic->GetX());
    EXPECT_EQ(fires.front()->GetY(), mimic->GetY());
    // Ten frames produce ten hits, all from the one fire.
    EXPECT_EQ(std::count(her->attackers.begin(), her->attackers.end(), fires.front()), 10);
    EXPECT_TRUE(std::all_of(her->damage.begin(), her->damage.end(),
                            [](int32_t power) { return power == 16; }));
}

TEST_F(EnemyMimicTest, ADiveEndsWithinTwentyPixelsOfWhereSheStoodWhenItBegan) {
    struct Case {
        const char* name;
        bool refuse;
        bool sheMoves;
    };
    const Case cases[] = {{"it bites her", false, false},
                          {"she refuses the bite", true, false},
                          {"she walks away", false, true}};
    // Each case lets the dive run to its end and then checks where it stopped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dive starts from (450, 120), above and to the right of her spot at 250 on the floor.
        EnemyMimic* mimic = Put({BattleRule(u"Wait", u"Fly_Attack")}, 450, 120, Mode(u"battle"));
        EnemyTarget* her = Target(250, Floor(20));
        her->refuse = c.refuse;
        UntilMoving(*mimic);
        Step();
        ASSERT_EQ(mimic->GetAction(), u"Fly_Attack");
        Step();
        // The aim is taken on the dive's first frame, where she stands at that moment.
        const double aimX = mimic->GetTargetX(), aimY = mimic->GetTargetY();
        EXPECT_EQ(aimX, 250);
        EXPECT_EQ(aimY, Floor(20));
        if (c.sheMoves) {
            // Moving her to 60 after the aim is taken shows that the dive keeps its original aim.
            her->SetX(60);
        }
        int frames = 0;
        // The 100-frame cap makes a dive that never ends fail at the assert instead of hanging.
        while (mimic->GetAction() == u"Fly_Attack" && frames < 100) {
            Step();
            ++frames;
        }
        ASSERT_EQ(mimic->GetAction(), u"Fly_Stay");
        // The bob moves it by at most 2 pixels after the dive's last step.
        EXPECT_LE(std::hypot(mimic->GetX() - aimX, mimic->GetY() - aimY), 20.0 + 2.0);
        EXPECT_EQ(mimic->HasLanded(), !c.sheMoves);
        // A refused bite still appears once in her damage list; only walking away avoids it.
        EXPECT_EQ(her->damage.size(), c.sheMoves ? 0u : 1u) << "one bite a dive";
    }
}

TEST_F(EnemyMimicTest, ItsDefeatPutsTheFireOutAndRunsTheScriptOnHerOnce) {
    EnemyMimic* mimic = Fighting(u"Fly_Stay", 300, 200);
    EnemyTarget* her = Target(100, Floor(20));
    // 100 of the 160 points leaves 60, below half, so the fire is lit.
    mimic->OnDammaged(nullptr, 100);
    Step(5);
    ASSERT_EQ(FiresOnMap(), 1u);
    mimic->OnDammaged(nullptr, 9999);
    Step(2); // taken off at the next run
    EXPECT_EQ(FiresOnMap(), 0u);
    // Capped at 100 frames so a mimic that never lands fails the assert.
    for (int i = 0; i < 100 && mimic->GetMode() != EnemyBase::AfterDead; ++i) {
        Step();
    }
    ASSERT_EQ(mimic->GetMode(), EnemyBase::AfterDead) << "it falls back to the floor";
    EXPECT_LT(mimic->GetX(), 300) << "back, away from its facing (right)";
    EXPECT_EQ(mimic->GetInvincibleCount(), 999) << "set as it died, and never counted down";
    // Counted from the frame it reached AfterDead: nothing happens for 119 frames, and the script
    // runs on the 120th.
    Step(119);
    EXPECT_TRUE(her->events.empty());
    Step();
    EXPECT_EQ(her->events,
              std::vector<std::u16string>{u"ボス_ミミック *地下5階で宝箱(ミミック)発見→倒した"});
    // 200 more frames prove the script runs only once and the mimic stays on the map.
    Step(200);
    EXPECT_EQ(her->events.size(), 1u);
    EXPECT_FALSE(mimic->IsRemoved());
}

} // namespace
