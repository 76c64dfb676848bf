/*
 * Checks the heroine's status rules through direct calls rather than map frames. It covers how
 * guard, defence, weakening within one damage phase and held items reduce a hit, how experience
 * buys levels, how experience and coins stay in range, and how her needs change per update. Each
 * case places a fresh heroine with Put and removes her afterwards, so later cases start from full
 * meters. HalvingCharm keeps static logs that every charm shares, so the test that uses them
 * clears them first.
 */
#include "HeroineFixture.h"
#include "framework/HeroineServices.h"
#include "framework/MapItemServices.h"
#include "items/ItemExtensionProc.h"
#include "world/EffectLevelup.h"

namespace {

// Adds nothing to HeroineWorld; it only groups these tests.
class HeroineStatus : public HeroineWorld {};

// A held item that halves the damage its owner takes, and notes what it saw.
class HalvingCharm : public ItemExtensionProc, public InstanceGenerator {
public:
    // Logs the incoming value and kind, then replaces the result with half the value, rounded
    // toward zero by integer division: 27 becomes 13.
    void OnHeldDamage(Sprite*, Sprite*, int32_t value, int32_t* result, int32_t kind) override {
        seen.push_back(value);
        kinds.push_back(kind);
        *result = value / 2;
    }
    // Static and inline, so every charm writes to one log that outlives the test, which is why the
    // test clears it before use.
    static inline std::vector<int32_t> seen;
    static inline std::vector<int32_t> kinds;
};

TEST_F(HeroineStatus, TheProtectorGuardsOnlyAgainstPhysicalAttacksAndHeldItemsSeeTheRest) {
    // Registers the charm under the item name ItemHerb, so the herb owned in the charm case is a
    // HalvingCharm and its hook runs.
    InstanceGenerator::Register<HalvingCharm>(u"ItemHerb");
    HalvingCharm::seen.clear();
    HalvingCharm::kinds.clear();
    struct Case {
        const char* what;
        int32_t attribute;
        bool charm;
        double lost;
    };
    // Attribute 64 marks a physical attack, so power 30 loses guard 2 and defence 1 for 27. Adding
    // bit 1 changes nothing. Without 64 only defence applies, for 29. The charm then halves 27 to
    // 13.
    const Case cases[] = {
        {"physical: 30 - defence 1 - guard 2", 64, false, 27},
        {"physical and fire", 64 | 1, false, 27},
        {"not physical: no guard", 1, false, 29},
        {"the charm halves what is left", 64, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHeroine* heroine = Put();
        Own(*heroine, u"ItemLeatherArmor");
        // The armour owned just before is item 0, and making it her protector supplies the guard
        // of 2 in the physical cases.
        heroine->SetProtector(At(*heroine, 0));
        if (c.charm) {
            Own(*heroine, u"ItemHerb");
        }
        TestAttacker attacker;
        attacker.attribute = c.attribute;
        heroine->OnDammaged(&attacker, 30);
        // A fresh heroine starts at 100 hit points, so 100 minus what remains is what this hit
        // took.
        EXPECT_EQ(100.0 - heroine->GetHitPoints(), c.lost);
        map_->RemoveSprite(heroine);
    }
    // Only the charm case calls the hook, and it sees 27, the power after guard and defence, not
    // the raw 30.
    EXPECT_EQ(HalvingCharm::seen, std::vector<int32_t>{27});
    EXPECT_EQ(HalvingCharm::kinds, std::vector<int32_t>{1}) << "the heroine is the one hit";
}

TEST_F(HeroineStatus, HitsOfOneDammagePhaseWeakenAndEachTakesAtLeastOne) {
    struct Case {
        const char* what;
        std::vector<int32_t> powers;
        std::vector<double> lost; // after each hit
    };
    // Later hits of one phase are weakened before defence: 30, then 20, then 15, less defence 1,
    // give 29, 19 and 14. Power 1 or 0 would leave nothing after defence, and each is raised to
    // the minimum of 1.
    const Case cases[] = {
        {"a combo of three: 30, 20 and 15 before defence", {30, 30, 30}, {29, 19, 14}},
        {"power below defence", {1}, {1}},
        {"no power at all", {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHeroine* heroine = Put();
        TestAttacker attacker;
        // The attacker stands at x 50, on her left, so she is knocked right with vx 5.
        attacker.SetX(50);
        double before = heroine->GetHitPoints();
        for (size_t i = 0; i < c.powers.size(); ++i) {
            EXPECT_TRUE(heroine->OnDammaged(&attacker, c.powers[i]));
            EXPECT_EQ(before - heroine->GetHitPoints(), c.lost[i]) << "hit " << i;
            before = heroine->GetHitPoints();
            EXPECT_EQ(heroine->GetActionMode(), Heroine::kDammage);
        }
        EXPECT_EQ(heroine->GetInvincibleCount(), 30) << "each hit restarts the count";
        EXPECT_EQ(heroine->GetVx(), 5.0) << "knocked away from an attacker on her left";
        EXPECT_EQ(heroine->GetVy(), -8.0);
        map_->RemoveSprite(heroine);
    }
}

TEST_F(HeroineStatus, ALethalHitLeavesExactlyZeroAndDownsHer) {
    TestHeroine* heroine = Put();
    TestAttacker attacker;
    attacker.SetX(150);
    heroine->SetHitPoints(10);
    // 500 against 10 hit points is clamped to exactly 0. The attacker at x 150 on her right sends
    // her left with vx -5.
    heroine->OnDammaged(&attacker, 500);
    EXPECT_EQ(heroine->GetHitPoints(), 0.0);
    EXPECT_EQ(heroine->GetActionMode(), Heroine::kHp0Down1);
    EXPECT_EQ(heroine->GetVx(), -5.0);
}

TEST_F(HeroineStatus, MembersAnAttackerThatIsNoMoverAndTheGameOverRun) {
    // The third argument false makes a party member rather than the player; she accepts the hit
    // but loses nothing.
    TestHeroine* member = Put(100, 100, false);
    TestAttacker attacker;
    EXPECT_TRUE(member->OnDammaged(&attacker, 50)) << "a member accepts the hit";
    EXPECT_EQ(member->GetHitPoints(), 100.0) << "and ignores it";

    TestHeroine* player = Put();
    TestSprite notAMover;
    // An attacker that is no Mover brings no guard, so 30 less defence 1 takes 29, leaving 71.
    player->OnDammaged(&notAMover, 30);
    EXPECT_EQ(player->GetHitPoints(), 71.0) << "guard 0, defence 1";
    // A null attacker is accepted too. The numbers match a second hit of the phase: 30 weakens to
    // 20, less defence 1 is 19, and 71 - 19 = 52.
    player->OnDammaged(nullptr, 30);
    EXPECT_EQ(player->GetHitPoints(), 52.0);
}

TEST_F(HeroineStatus, ExperienceClimbsLevelsAtTheThresholdOfTheLevelOnEntry) {
    TestHeroine* heroine = Put();
    heroine->SetExperience(25);
    // The threshold is fixed by her level on entry, 10 at level 1. So 25 pays for two levels (25 -
    // 10 - 10 = 5) rather than 10 and then 20.
    heroine->LevelUp();
    EXPECT_EQ(heroine->GetLevel(), 3);
    EXPECT_EQ(heroine->GetExperience(), 5);
    // Maximum hit points and the attack multiplier are only bounded here, not pinned to exact
    // values.
    EXPECT_GE(heroine->GetMaxHitPoints(), 116.0);
    EXPECT_LE(heroine->GetMaxHitPoints(), 120.0);
    EXPECT_GE(heroine->GetAttackMultiplier(), 3.0);
    EXPECT_LE(heroine->GetAttackMultiplier(), 5.0);
    EXPECT_EQ(heroine->GetHitPoints(), 100.0) << "a level raises no meter";
    std::vector<Sprite*> marks;
    map_->CollectSpritesByType(marks, typeid(EffectLevelup), true, false);
    EXPECT_EQ(marks.size(), 2u) << "one mark for each level";

    // Outside a scenario scene the floor is 0: only the level difference counts, and an enemy
    // far below her still gives 1.
    TestHeroine* member = Put(100, 100, false);
    member->GainExperience(1, 3.0, 3.0);
    EXPECT_EQ(heroine->GetExperience(), 6) << "the player is credited, whoever is asked";
    EXPECT_EQ(member->GetExperience(), 0);
    // This call credits the player 7, from 6 to 13, still below the 30 needed at level 3.
    member->GainExperience(10, 0.0, 0.0);
    EXPECT_EQ(heroine->GetExperience(), 13);
    EXPECT_EQ(heroine->GetLevel(), 3) << "30 is needed at level 3";
}

TEST_F(HeroineStatus, LevelCoinsAndExperienceFromAHandMadeSaveStayInRange) {
    TestHeroine* heroine = Put();
    // 10 x level passes the 32-bit range: no level is reachable.
    for (const int32_t level : {INT32_MAX / 10 + 1, INT32_MAX}) {
        heroine->SetLevel(level);
        heroine->SetExperience(INT32_MAX);
        heroine->LevelUp();
        EXPECT_EQ(heroine->GetLevel(), level);
        EXPECT_EQ(heroine->GetExperience(), INT32_MAX);
    }
    // Adding INT32_MAX to INT32_MAX saturates instead of wrapping to a negative total.
    HeroineAddExperience(*heroine, INT32_MAX);
    EXPECT_EQ(heroine->GetExperience(), INT32_MAX);

    const struct {
        int32_t coins, added, held;
    } cases[] = {{INT32_MAX, 1, INT32_MAX}, {INT32_MIN, -50, INT32_MIN}, {100, -20, 80}};
    for (const auto& c : cases) {
        heroine->SetCoins(c.coins);
        AddHeroineCoins(*heroine, c.added);
        EXPECT_EQ(heroine->GetCoins(), c.held) << c.coins << " + " << c.added;
    }
}

TEST_F(HeroineStatus, NeedsFallAndRiseEachFrameAndTheHoldFlagsCountDown) {
    TestHeroine* heroine = Put();
    // Holds water for 100 updates, counting down to 0 once per update.
    Flag(u"WaterHungryPermanentCount") = 100;
    // Ten thousandths added to the bladder's own 0.01 give 0.02 per update, so 101 updates give
    // 2.02.
    Flag(u"PeeValueIncrease") = 10;
    for (int frame = 1; frame <= 101; ++frame) {
        heroine->UpdateNeeds();
        if (frame == 100) {
            EXPECT_EQ(heroine->GetWater(), 100.0) << "held for 100 frames";
        }
    }
    // Over 101 updates water falls only once, by 0.0099, while food falls 0.0099 every update.
    EXPECT_DOUBLE_EQ(heroine->GetWater(), 100.0 - 0.0099) << "falls again in the 101st";
    EXPECT_NEAR(heroine->GetFood(), 100.0 - 101 * 0.0099, 1e-9);
    EXPECT_NEAR(heroine->GetBladder(), 101 * 0.02, 1e-9) << "0.01 and 10 thousandths";
    EXPECT_NEAR(heroine->GetBowel(), 101 * 0.0034, 1e-9);
    EXPECT_EQ(Flag(u"WaterHungryPermanentCount"), 0);

    // At level 80 food falls only 0.005 per update.
    heroine->SetLevel(80);
    const double food = heroine->GetFood();
    heroine->UpdateNeeds();
    EXPECT_DOUBLE_EQ(heroine->GetFood(), food - 0.005) << "the slowest fall";

    // Full recovery empties the bladder and also resets the PeeValueIncrease flag to 0.
    heroine->FullRecovery();
    EXPECT_EQ(heroine->GetBladder(), 0.0);
    EXPECT_EQ(Flag(u"PeeValueIncrease"), 0);
}

} // namespace
