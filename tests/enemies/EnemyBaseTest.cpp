#include "ItemTestSupport.h"
#include "ScenarioFixture.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "ui/EnemyHpMeter.h"
#include "world/EffectHitmark.h"

#include <vector>

namespace {

// An enemy that stands still: it appears at once, a hit is over after 3 frames and its death
// removes it at once.
class EnemyTest : public EnemyBase, public InstanceGenerator {
public:
    // Finishing the opening at once puts the enemy on stage after its first frame.
    void OpeningStep(bool, bool& done) override { done = true; }
    // The attack rectangle is registered only while contact is set, so only the contact test can
    // hurt the target.
    void MoveStep(bool) override {
        SetImage(u"box", 0);
        if (contact) {
            RegisterHitArea(kHitAttackRects);
        }
    }
    // The counter is 0 on the first frame and the step is done when it reaches 2, so Dammage lasts
    // three frames.
    void DammageStep(bool first, bool& done) override {
        counter_ = first ? 0 : counter_ + 1;
        done = counter_ >= 2;
    }
    void DownStep(bool first) override { NoOperation(first); }
    // Removing at once takes the enemy off the map in the frame its death step runs.
    void DeadStep(bool, bool& done, bool& removeAtOnce) override {
        done = true;
        removeAtOnce = true;
    }
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"テスト"; }

    bool contact = false;

private:
    int32_t counter_ = 0;
};

// A weapon as the weapons attack: it asks for group Enemy with its attack rectangles and hurts
// every enemy it touches.
class TestAttacker : public Mover {
public:
    // The attack flag is cleared after one request, so each Strike makes exactly one hit check.
    void Update() override {
        SetImage(u"box", 0);
        if (attack) {
            CommonUse::GetHitChecker()->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, 128,
                                                        false, std::nullopt, std::nullopt, 1.0,
                                                        RefObj<SendValue>());
            attack = false;
        }
    }
    // Counts every sprite reported and passes the weapon's current power to each one's OnDammaged.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
               RefObj<SendValue>) override {
        hits += static_cast<int>(sprites.size());
        for (Sprite* sprite : sprites) {
            static_cast<Mover*>(sprite)->OnDammaged(this, power);
        }
    }
    // Read by the enemy's damage multipliers. The default 64 matches none of the attribute entries
    // used in these tests.
    int32_t GetAttribute() const override { return attribute; }

    bool attack = false;
    int32_t power = 4;
    int32_t attribute = 64;
    int hits = 0;
};

// The heroine as a contact hit sees her: group Heroine, taking every hit.
class TestTarget : public Mover {
public:
    void Update() override { SetImage(u"box", 0); }
    int32_t GetSpriteGroup() const override { return 1; }
    // Records the attacker and the power, and always accepts the hit.
    bool OnDammaged(Sprite* attacker, int32_t power) override {
        attackers.push_back(attacker);
        powers.push_back(power);
        return true;
    }
    std::vector<Sprite*> attackers;
    std::vector<int32_t> powers;
};

// "box": a 16 x 16 square at the foot as body and attack rectangle; "info": the enemy meter.
void RegisterCharacters() {
    // The square spans x from -8 to 8 and y from -16 to 0, so an enemy at (200, 200) and a target
    // at (205, 200) overlap.
    writers::CharacterSource box;
    box.definitions.resize(1);
    box.definitions[0].bodyRects[0] = {-8, -16, 16, 16};
    box.definitions[0].attackRects[0] = {-8, -16, 16, 16};
    box.definitions[0].flags = 0x0B;
    box.pictures = {World::Solid(16, 16, 0x40C040)};
    box.animations = {{u"box", {0}, {}}};
    World::Register(u"box", box);
    writers::CharacterSource info;
    info.definitions.resize(3);
    info.pictures = {World::Solid(40, 6, 0x202030), World::Solid(30, 4, 0xE04040),
                     World::Solid(40, 6, 0xC0D0FF)};
    info.animations = {
        {u"敵hpメーター1", {0}, {}}, {u"敵hpメーター2", {1}, {}}, {u"敵hpメーター3", {2}, {}}};
    World::Register(u"info", info);
    // A third character, "effect", shows one picture over four frames.
    writers::CharacterSource effect;
    effect.definitions.resize(1);
    effect.pictures = {World::Solid(8, 8, 0xFFFF00)};
    effect.animations = {{u"ヒット", {0, 0, 0, 0}, {}}};
    World::Register(u"effect", effect);
}

class EnemyBaseTest : public ScenarioWorld {
protected:
    // EnemyTest is registered before the map is built, and the checker and pools are installed in
    // CommonUse before the first Frame, which uses them.
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<EnemyTest>(u"EnemyTest");
        map_ = MakeScenarioMap(EmptyMap(40, 20, 5));
        RegisterCharacters();
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        RefObj<MemPoolFactory> pools(new MemPoolFactory);
        pools.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools);
        Frame(); // the map's first run
    }
    // Clears the enemy table and the global current references, and reinitialises the generator,
    // so no test sees another's rows or sprites.
    void TearDown() override {
        EnemyInfoList.clear();
        CurrentHitChecker.Release();
        CurrentMap.Release();
        CurrentMemPoolFactory.Release();
        InstanceGenerator::Initialize();
        ScenarioWorld::TearDown();
    }
    // The table of the one row "EnemyTest" with the columns given.
    static void Row(const std::u16string& columns) {
        // Cleared first, so the list holds only this row. For example, Row(u"\\,hp\\=10") loads
        // "#define\\:id\\=EnemyTest\\,hp\\=10".
        EnemyInfoList.clear();
        TaskListFactory store;
        FillTestStore(store, u"敵情報", {u"#define\\:id\\=EnemyTest" + columns});
        LoadEnemyInfo(store);
    }
    // The order matters: sprites run and register their areas and requests, then the checker
    // gathers them from the map and resolves them, which calls OnHit.
    void Frame() {
        map_->Run();
        checker_.Get()->Collect(*map_);
        checker_.Get()->Resolve();
    }
    // The map takes the enemy through a RefObj; the raw pointer returned stays usable while the
    // enemy is on the map.
    EnemyTest* PutEnemy(double x = 200, double y = 200) {
        auto* enemy = new EnemyTest;
        enemy->SetX(x);
        enemy->SetY(y);
        enemy->SetCharacter(SpriteCharacterRegistry::Get(u"box"));
        map_->AddSprite(RefObj<Sprite>(enemy));
        return enemy;
    }
    TestAttacker* PutAttacker(double x = 200, double y = 200) {
        TestAttacker* attacker = Add<TestAttacker>(map_, x, y);
        attacker->SetCharacter(SpriteCharacterRegistry::Get(u"box"));
        return attacker;
    }
    // One attack of the attacker, resolved in the next frame.
    void Strike(TestAttacker* attacker) {
        attacker->attack = true;
        Frame();
    }

    MapScenarioCommon* map_ = nullptr;
    RefObj<HitChecker> checker_;
};

TEST_F(EnemyBaseTest, AnEnemyTakesHitsLosesHitPointsOnItsMeterAndDies) {
    // With 10 hit points and an attacker power of 4, the strikes leave 6, then 2, then 0.
    Row(u"\\,hp\\=10\\,down_count\\=5");
    EnemyTest* enemy = PutEnemy();
    TestAttacker* attacker = PutAttacker();
    Frame();
    ASSERT_TRUE(enemy->IsStageReady());
    EXPECT_EQ(enemy->GetHp(), 10.0);
    EnemyHpMeter* meter = enemy->GetHpMeter();
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->IsVisible()) << "hidden until the first hit";
    const RefObjId enemyId = enemy->GetId();
    const RefObjId meterId = meter->GetId();

    // Power 4 at attribute 64 has no multiplier: 10 becomes 6.
    Strike(attacker);
    EXPECT_EQ(attacker->hits, 1);
    EXPECT_EQ(enemy->GetHp(), 6.0);
    EXPECT_EQ(enemy->GetMode(), EnemyBase::Dammage);
    EXPECT_TRUE(meter->IsVisible());
    Frame();
    // Shown full at first, then gliding down to 600 a quarter of the gap a frame.
    EXPECT_EQ(meter->GetMax(), 1000u);
    EXPECT_EQ(meter->GetValue(), 600u);
    EXPECT_EQ(meter->GetShown(), 900u);
    EXPECT_EQ(meter->GetX(), enemy->GetX());
    EXPECT_DOUBLE_EQ(meter->GetZ(), enemy->GetZ() - 0.001);
    // Thirty frames bring the shown value to 600, and the three-frame Dammage is long over.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(meter->GetShown(), 600u);
    EXPECT_EQ(enemy->GetMode(), EnemyBase::Move);
    // Forty more frames take it past 60 frames since the hit.
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_FALSE(meter->IsVisible()) << "hidden 60 frames after the hit";

    // The second strike leaves 2 and the third would leave -2, but hit points stop at 0.
    Strike(attacker);
    Strike(attacker);
    EXPECT_EQ(enemy->GetHp(), 0.0);
    EXPECT_TRUE(enemy->IsDefeated());
    // On death the enemy lets go of its meter, which starts ending on its own.
    EXPECT_EQ(enemy->GetHpMeter(), nullptr);
    EXPECT_TRUE(meter->IsEnding());
    // Two frames run the death step, which removes the enemy at once.
    Frame();
    Frame();
    EXPECT_FALSE(map_->ContainsSprite(enemyId, true)) << "removed at the end of its death";
    // The meter is watched for up to 30 frames; while it remains, its value stays at 0.
    for (int i = 0; i < 30 && map_->ContainsSprite(meterId, true); ++i) {
        Frame();
        if (map_->ContainsSprite(meterId, true)) {
            EXPECT_EQ(meter->GetValue(), 0u) << "drains where it stands";
        }
    }
    EXPECT_FALSE(map_->ContainsSprite(meterId, true)) << "drained and removed";
}

TEST_F(EnemyBaseTest, DamageMultipliersAndTheLeastHit) {
    // The cases show that attribute bit 1 matches the Fire entries and bit 2 the Water entry. Only
    // the first entry of each list is used, so 2.0 and 1.5 apply to Fire, and 5 never does.
    Row(u"\\,hp\\=100\\,down_count\\=99\\,advantage_attribute\\=Fire eq 2.0/Fire eq 5"
        u"\\,weak_attribute\\=Water eq 4/Fire eq 1.5");
    EnemyTest* enemy = PutEnemy();
    // The attacker is placed 400 pixels away and never strikes, so it serves only as the source of
    // attributes for direct OnDammaged calls.
    TestAttacker* attacker = PutAttacker(600, 200);
    // A plain TestSprite is not a mover, so no attribute is read and the power is applied as
    // given.
    TestSprite* plain = Add(map_, 600, 200);
    Frame();
    const struct {
        Sprite* attacker;
        int32_t attribute, power;
        double lost;
    } cases[] = {
        {attacker, 64, 0, 1.0},  // power 0 costs 1
        {attacker, 2, 0, 1.0},   // 4 x 0 is still 1
        {attacker, 1, 10, 30.0}, // 2.0 x 1.5 x 10: only the first entry of each list
        {attacker, 64, 7, 7.0},  // no entry shares a bit
        {plain, 1, 3, 3.0},      // not a mover: the power as it is
    };
    for (const auto& c : cases) {
        attacker->attribute = c.attribute;
        const double before = enemy->GetHp();
        EXPECT_TRUE(enemy->OnDammaged(c.attacker, c.power));
        EXPECT_EQ(before - enemy->GetHp(), c.lost) << c.attribute << " " << c.power;
    }
}

TEST_F(EnemyBaseTest, WeaponsPassThroughAnEnemyThatIsNotOnStageOrDown) {
    // With down_count 1 a single hit knocks it down. With Fly it leaves the ground, and
    // muteki_count 4 sets its invincible frames after landing.
    Row(u"\\,hp\\=50\\,down_count\\=1\\,move_style\\=Fly\\,muteki_count\\=4");
    EnemyTest* enemy = PutEnemy();
    TestAttacker* attacker = PutAttacker();
    // The same group, 0x108, is used before the stage and during Down; 0x88 marks it as reachable.
    EXPECT_EQ(enemy->GetSpriteGroup(), 0x108) << "not yet on stage";
    Frame();
    EXPECT_EQ(enemy->GetSpriteGroup(), 0x88);
    Strike(attacker);
    EXPECT_EQ(attacker->hits, 1);
    EXPECT_EQ(enemy->GetMode(), EnemyBase::Down) << "down_count 1 knocks down at once";
    const double startY = enemy->GetY();
    EXPECT_EQ(enemy->GetSpriteGroup(), 0x108);
    Strike(attacker);
    EXPECT_EQ(attacker->hits, 1) << "0x108 lets the weapon pass";

    // Not ground-bound: it flies up and comes back to exactly the height it left, then blinks
    // while invincible and can be hit again when the count is out.
    int frames = 0;
    // Runs frames until Down ends, capped at 100 so a stuck enemy cannot hang the test.
    while (enemy->GetMode() == EnemyBase::Down && frames++ < 100) {
        Frame();
    }
    EXPECT_EQ(enemy->GetY(), startY);
    EXPECT_EQ(enemy->GetInvincibleCount(), 3) << "the landing frame counts already";
    std::vector<bool> visible{enemy->IsVisible()};
    for (int i = 0; i < 5; ++i) {
        Frame();
        visible.push_back(enemy->IsVisible());
    }
    // It blinks while the invincible count runs out, then stays visible.
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false, true, true, true}));
    EXPECT_EQ(enemy->GetSpriteGroup(), 0x88);
}

TEST_F(EnemyBaseTest, HitsAddUpToAKnockDownOnlyWithinTheStunWindow) {
    Row(u"\\,hp\\=100\\,down_count\\=3");
    EnemyTest* enemy = PutEnemy();
    Frame();
    // Runs the given number of frames, then applies a power-1 hit with no attacker, and returns
    // the mode.
    const auto hitAfter = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
        enemy->OnDammaged(nullptr, 1);
        return enemy->GetMode();
    };
    EXPECT_EQ(hitAfter(0), EnemyBase::Dammage);
    // Seventy frames separate the first two hits, so the first no longer counts toward down_count
    // 3. The same holds between the second and third.
    EXPECT_EQ(hitAfter(70), EnemyBase::Dammage) << "the first stun has run out";
    EXPECT_EQ(hitAfter(70), EnemyBase::Dammage);
    // The third, fourth and fifth hits fall in the same frame, so the fifth is the third close hit
    // and knocks the enemy down.
    EXPECT_EQ(hitAfter(0), EnemyBase::Dammage);
    EXPECT_EQ(hitAfter(0), EnemyBase::Down) << "three hits close together: 60, 120, 180";
}

TEST_F(EnemyBaseTest, AMeterStopsWhenItsEnemyLeavesTheMap) {
    Row(u"\\,hp\\=10");
    EnemyTest* enemy = PutEnemy();
    Frame();
    EnemyHpMeter* meter = enemy->GetHpMeter();
    // A power-3 hit out of 10 shows the meter from the next frame.
    enemy->OnDammaged(nullptr, 3);
    Frame();
    ASSERT_TRUE(meter->IsVisible());
    // The map releases the enemy in the first frame; from the second the meter sees it gone, drops
    // to 0 and stays hidden.
    map_->RemoveSprite(enemy);
    Frame(); // the map lets the enemy go
    Frame();
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_EQ(meter->GetValue(), 0u);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(EnemyBaseTest, AClassWithoutARowStaysInactiveAndOutOfReach) {
    // Loading a row and then clearing the list leaves the class with no row at all.
    Row(u"");
    EnemyInfoList.clear();
    EnemyTest* enemy = PutEnemy();
    TestAttacker* attacker = PutAttacker();
    Frame();
    EXPECT_EQ(enemy->GetMode(), EnemyBase::Inactive);
    EXPECT_EQ(enemy->GetHpMeter(), nullptr);
    EXPECT_NE(LogLines().back().find("\"敵情報\" has no row for \"EnemyTest\""), std::string::npos);
    Strike(attacker);
    // An inactive enemy is not reported to the weapon, so it records no hit.
    EXPECT_EQ(attacker->hits, 0);
}

TEST_F(EnemyBaseTest, AContactHitsTheHeroineWithTheScaledPowerAndMarksTheHit) {
    Row(u"\\,attack_power\\=10\\,attack_power_status_up\\=0.15");
    TaskListFactory store;
    FillTestStore(store, u"敵情報",
                  {u"#define\\:id\\=EnemyTest\\,attack_power\\=10"
                   u"\\,attack_power_status_up\\=0.15"});
    // Level 2 raises attack_power by one step of 0.15: 10 x 1.15 = 11.5.
    ApplyEnemyLevel(2, store, store);
    EnemyTest* enemy = PutEnemy();
    TestTarget* heroine = Add<TestTarget>(map_, 205, 200);
    heroine->SetCharacter(SpriteCharacterRegistry::Get(u"box"));
    Frame();
    // Contact is set only after the first frame. The next two frames register the attack area and
    // resolve it against her.
    enemy->contact = true;
    Frame();
    Frame();
    ASSERT_FALSE(heroine->powers.empty());
    EXPECT_EQ(heroine->powers.front(), 11) << "11.5 truncated";
    EXPECT_EQ(heroine->attackers.front(), static_cast<Sprite*>(enemy));
    std::vector<Sprite*> marks;
    // Gathers every EffectHitmark on the map, to confirm that the contact left one.
    map_->CollectSpritesByType(marks, typeid(EffectHitmark), true, false);
    EXPECT_FALSE(marks.empty()) << "a hit mark where the contact landed";
}

// The floor adds coins only when the row drops any: 0 on floor 5 gives 0, 2 on floor 5 gives 2 + 5
// = 7, and 2 on floor 0 gives 2.
TEST_F(EnemyBaseTest, CoinsGrowWithTheFloorWhenTheRowDropsAny) {
    EnemyInfo info;
    info.dropCoin = 0;
    EXPECT_EQ(EnemyBase::CoinCount(info, 5), 0);
    info.dropCoin = 2;
    EXPECT_EQ(EnemyBase::CoinCount(info, 5), 7);
    EXPECT_EQ(EnemyBase::CoinCount(info, 0), 2);
}

} // namespace
