/*
 * LoadEnemyInfo reads the "敵情報" statements of a store into the global EnemyInfoList, filling
 * defaults and logging and skipping bad rows, and FindEnemyInfo looks rows up by id.
 * ApplyEnemyLevel then scales each row's hit points and attack power for a floor from its base
 * values. It also builds the row's battle commands from the tables that battle_cmd_key_name names
 * in a second store. ChooseNextAction picks the next action from those commands, given distance,
 * both y positions, hit points and a roll. The fixture clears the global list after every test so
 * that rows never carry over.
 */
#include "DataTestSupport.h"
#include "ItemTestSupport.h"

#include "enemies/EnemyInfo.h"

namespace {

class EnemyTable : public DataTest {
protected:
    void TearDown() override {
        EnemyInfoList.clear();
        DataTest::TearDown();
    }
    // Replaces the table with the rows (statements of "敵情報").
    void Load(const std::vector<std::u16string>& rows) {
        // Cleared first so the list holds only these rows.
        EnemyInfoList.clear();
        FillTestStore(common_, u"敵情報", rows);
        LoadEnemyInfo(common_);
    }
    // One battle-command table of the statements.
    void LoadBattle(const std::u16string& name, const std::vector<std::u16string>& rows) {
        FillTestStore(battle_, name, rows);
    }

    // common_ holds the "敵情報" table and battle_ the command tables; ApplyEnemyLevel reads both.
    TaskListFactory common_;
    TaskListFactory battle_;
};

TEST_F(EnemyTable, ColumnsAreReadWithTheirDefaults) {
    // Row A gives nothing but an id, row B fills every column, and row C sets muteki_count and a
    // mixed attack attribute.
    Load({u"#define\\:id\\=EnemyA",
          u"#define\\:id\\=EnemyB\\,lv\\=4\\,hp\\=40\\,attack_power\\=7\\,muteki_count\\=0"
          u"\\,attack_attribute\\=Fire/Dark\\,advantage_attribute\\=Fire eq 2.0/Water eq 0.5"
          u"\\,weak_attribute\\=Thunder\\,item_drop\\=ItemHerb eq  30% \\,move_style\\=Fly"
          u"\\,drop_coin\\=2\\,down_count\\=1",
          u"#define\\:id\\=EnemyC\\,muteki_count\\=5\\,attack_attribute\\=Fire eq 3/Unknown"});
    ASSERT_EQ(EnemyInfoList.size(), 3u);
    const EnemyInfo& a = EnemyInfoList[0];
    // With no columns the row gets level 1, hit points and attack power 1, down count 3, no coins,
    // attack attribute 64, nothing to drop and ground binding.
    EXPECT_EQ(a.lv, 1);
    EXPECT_EQ(a.hp, 1.0);
    EXPECT_EQ(a.attackPower, 1.0);
    EXPECT_EQ(a.downCount, 3);
    EXPECT_EQ(a.dropCoin, 0);
    EXPECT_EQ(a.mutekiCount, 8) << "no muteki_count gives 8";
    EXPECT_EQ(a.attackAttribute, 64);
    EXPECT_TRUE(a.advantageAttributes.empty());
    EXPECT_TRUE(a.weakAttributes.empty());
    EXPECT_TRUE(a.dropItemId.empty());
    EXPECT_FALSE(a.notGroundBound);

    const EnemyInfo& b = EnemyInfoList[1];
    EXPECT_EQ(b.lv, 4);
    // Row B's values are kept as the base, from which ApplyEnemyLevel later derives hp and
    // attackPower.
    EXPECT_EQ(b.baseHp, 40.0);
    EXPECT_EQ(b.baseAttackPower, 7.0);
    EXPECT_EQ(b.mutekiCount, 8) << "0 becomes 8";
    EXPECT_EQ(b.attackAttribute, 33) << "Fire and Dark";
    ASSERT_EQ(b.attackAttributes.size(), 2u);
    // The attack pieces are also kept one by one. Dark alone is 32, so Fire is 1 in the sum of 33.
    EXPECT_EQ(b.attackAttributes[1].attributes, 32);
    ASSERT_EQ(b.advantageAttributes.size(), 2u);
    // Each piece of "Fire eq 2.0/Water eq 0.5" keeps its name's bit with its multiplier: Fire 1
    // with 2.0, Water 2 with 0.5.
    EXPECT_EQ(b.advantageAttributes[0].attributes, 1);
    EXPECT_EQ(b.advantageAttributes[0].multiplier, 2.0);
    EXPECT_EQ(b.advantageAttributes[1].attributes, 2);
    EXPECT_EQ(b.advantageAttributes[1].multiplier, 0.5);
    EXPECT_TRUE(b.weakAttributes.empty()) << "a piece without a multiplier does not count";
    // The spaces around "30%" are dropped, leaving the id ItemHerb and 30 percent.
    EXPECT_EQ(b.dropItemId, u"ItemHerb");
    EXPECT_EQ(b.dropItemPercent, 30);
    EXPECT_TRUE(b.notGroundBound);
    EXPECT_EQ(b.dropCoin, 2);
    EXPECT_EQ(b.downCount, 1);

    const EnemyInfo& c = EnemyInfoList[2];
    EXPECT_EQ(c.mutekiCount, 5);
    EXPECT_EQ(c.attackAttribute, 1) << "an unknown name counts 0, a multiplier is ignored";
    ASSERT_EQ(c.attackAttributes.size(), 2u);
    // The attack list keeps both pieces, with a multiplier of 0 even where "eq 3" was written.
    EXPECT_EQ(c.attackAttributes[0].multiplier, 0.0);
    // FindEnemyInfo returns a pointer into the list, or null for an unknown id.
    EXPECT_EQ(FindEnemyInfo(u"EnemyC"), &EnemyInfoList[2]);
    EXPECT_EQ(FindEnemyInfo(u"EnemyD"), nullptr);
}

TEST_F(EnemyTable, InvalidRowsAreLoggedWithTheirPlaceAndSkipped) {
    Load({u"#define\\:lv\\=3", u"#define\\:id\\=EnemyA\\,item_drop\\=ItemHerb 30%",
          u"#comment\\:id\\=EnemyX", u"#define\\:id\\=EnemyB"});
    // Statement 0 lacks an id and statement 1 has an item_drop without " eq ", so both are logged
    // by index and skipped. The "#comment" statement adds no row, and since the last log line
    // still names statement 1, it adds no log line either.
    ASSERT_EQ(EnemyInfoList.size(), 1u);
    EXPECT_EQ(EnemyInfoList[0].id, u"EnemyB");
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "error: LoadEnemyInfo  \"敵情報\" statement 0: no \"id\"; the row is skipped");
    EXPECT_EQ(lines.back(), "error: LoadEnemyInfo  \"敵情報\" statement 1: \"item_drop\" has no "
                            "\" eq \"; the row is skipped");
}

TEST_F(EnemyTable, LevelScalingStartsFromTheBaseOnEveryFloor) {
    Load({u"#define\\:id\\=EnemyA\\,hp\\=40\\,attack_power\\=10\\,hp_status_up\\=0.25"
          u"\\,attack_power_status_up\\=0.5"});
    const EnemyInfo& a = EnemyInfoList[0];
    const struct {
        int32_t floor;
        double hp, attack;
    } cases[] = {
        {1, 40.0, 10.0}, {5, 80.0, 30.0}, {0, 30.0, 5.0}, {5, 80.0, 30.0}, {1, 40.0, 10.0}};
    // Each floor starts again from base 40 and 10. Floor 5 gives 40 × (1 + 0.25 × 4) = 80 and 10 ×
    // (1 + 0.5 × 4) = 30, and floor 0 gives 40 × 0.75 = 30 and 10 × 0.5 = 5. Returning to floors 5
    // and 1 repeats the earlier values, so nothing compounds.
    for (const auto& c : cases) {
        ApplyEnemyLevel(c.floor, common_, battle_);
        EXPECT_EQ(a.hp, c.hp) << "floor " << c.floor;
        EXPECT_EQ(a.attackPower, c.attack) << "floor " << c.floor;
    }
}

TEST_F(EnemyTable, BattleCommandsGetBandsAndHitPointsOfTheScaledRow) {
    Load({u"#define\\:id\\=EnemyA\\,hp\\=20\\,hp_status_up\\=1\\,battle_cmd_key_name\\=行動A",
          u"#define\\:id\\=EnemyB\\,battle_cmd_key_name\\=無い表"});
    LoadBattle(
        u"行動A",
        {u"#define\\:now_action\\=Wait\\,distance\\= 0 - 100 \\,hp\\=50%-100%"
         u"\\,next_action\\=Walk eq 30/Jump eq 70\\,position_relation\\=lower equal",
         u"#define\\:now_action\\=Wait\\,distance\\=0 100\\,hp\\=0-100"
         u"\\,next_action\\=Walk eq 100",
         u"#define\\:now_action\\=Walk\\,distance\\=0-10\\,hp\\=0-100\\,next_action\\=Stop"});
    // Floor 2 with hp_status_up 1 doubles the base 20 to 40, so the first row's 50%-100% becomes
    // 20 to 40 of those hit points.
    ApplyEnemyLevel(2, common_, battle_);
    const EnemyInfo& a = EnemyInfoList[0];
    ASSERT_EQ(a.hp, 40.0);
    ASSERT_EQ(a.battleCommands.size(), 2u) << "the row without a range is skipped";
    const BattleCommand& wait = a.battleCommands[0];
    // The spaces in " 0 - 100 " are trimmed.
    EXPECT_EQ(wait.distanceMin, 0.0);
    EXPECT_EQ(wait.distanceMax, 100.0);
    EXPECT_EQ(wait.hpMin, 20.0);
    EXPECT_EQ(wait.hpMax, 40.0);
    // "lower equal" is read as 3.
    EXPECT_EQ(wait.positionRelation, 3);
    EXPECT_EQ(wait.nextActions, (std::vector<std::u16string>{u"Walk", u"Jump"}));
    // Weights 30 and 70 become the roll bands 0-29 and 30-99.
    EXPECT_EQ(wait.bandLow, (std::vector<int32_t>{0, 30}));
    EXPECT_EQ(wait.bandHigh, (std::vector<int32_t>{29, 99}));
    // The Walk row's "Stop" has no weight, so its band ends at -1 and holds no roll.
    EXPECT_EQ(a.battleCommands[1].bandHigh, std::vector<int32_t>{-1}) << "a weight of 0";
    EXPECT_NE(LogLines().back().find("\"行動A\" statement 1: a range without \"-\""),
              std::string::npos);
    EXPECT_TRUE(EnemyInfoList[1].battleCommands.empty()) << "a table the store lacks";
}

TEST_F(EnemyTable, LargeWeightsAreSummedWithoutOverflow) {
    Load({u"#define\\:id\\=EnemyA\\,hp\\=20\\,battle_cmd_key_name\\=行動A"});
    LoadBattle(u"行動A", {u"#define\\:now_action\\=Wait\\,distance\\=0-100\\,hp\\=0-100"
                          u"\\,next_action\\=Walk eq 2147483647/Jump eq 2147483647/Stop eq 5"});
    ApplyEnemyLevel(1, common_, battle_);
    ASSERT_EQ(EnemyInfoList[0].battleCommands.size(), 1u);
    const BattleCommand& wait = EnemyInfoList[0].battleCommands[0];
    // Adding 2147483647 twice would pass INT32_MAX, so the bands stop there instead of wrapping.
    // Walk holds 0 to INT32_MAX - 1, while Jump and Stop get only INT32_MAX itself.
    EXPECT_EQ(wait.bandLow, (std::vector<int32_t>{0, INT32_MAX, INT32_MAX}));
    EXPECT_EQ(wait.bandHigh, (std::vector<int32_t>{INT32_MAX - 1, INT32_MAX, INT32_MAX}));
    // A roll of 99 lands in Walk's band.
    EXPECT_EQ(ChooseNextAction(EnemyInfoList[0], u"Wait", 0.0, 0.0, 0.0, 10.0, 99), u"Walk");
}

TEST_F(EnemyTable, TheFirstQualifyingRowWhoseBandHoldsTheRollDecides) {
    Load({u"#define\\:id\\=EnemyA\\,hp\\=40\\,battle_cmd_key_name\\=行動A"});
    // The first row needs at least 50% of 40 hit points, which is 20, and a "higher" heroine. A
    // heroine y of 110 against her 100 passes that test, and an equal y fails it.
    LoadBattle(u"行動A", {u"#define\\:now_action\\=Wait\\,distance\\=0-100\\,hp\\=50-100"
                          u"\\,next_action\\=Walk eq 30\\,position_relation\\=higher",
                          u"#define\\:now_action\\=Wait\\,distance\\=0-100\\,hp\\=0-100"
                          u"\\,next_action\\=Walk eq 30/Jump eq 70"});
    ApplyEnemyLevel(1, common_, battle_);
    const EnemyInfo& a = EnemyInfoList[0];
    // Facts: distance, enemy y, heroine y, enemy hit points, roll.
    const struct {
        double distance, enemyY, heroineY, hp;
        int32_t roll;
        const char16_t* next;
    } cases[] = {
        {50, 100, 110, 40, 10, u"Walk"}, // the first row
        {50, 100, 110, 40, 30, u"Jump"}, // past the first row's only band: the second row
        {50, 100, 110, 20, 10, u"Walk"}, // 20 is the first row's inclusive minimum
        {50, 100, 110, 19, 29, u"Walk"}, // below it: the second row's first band
        {50, 100, 100, 40, 99, u"Jump"}, // not higher: the second row
        {100, 100, 110, 40, 0, u"Walk"}, // the distance's maximum is inclusive
        {101, 100, 110, 40, 0, u""},     // too far for both rows
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseNextAction(a, u"Wait", c.distance, c.enemyY, c.heroineY, c.hp, c.roll),
                  c.next)
            << c.distance << " " << c.heroineY << " " << c.hp << " " << c.roll;
    }
    EXPECT_EQ(ChooseNextAction(a, u"Walk", 0, 0, 0, 40, 0), u"") << "no row for the action";
}

} // namespace
