/*
 * Tests how LoadItemDefinitions turns rows of the item table into ItemDefinition records. Each
 * column is read with its type and optional columns take defaults. Names are converted to
 * enumeration bits, and rows missing a required column are logged and skipped. Rows that are not
 * item rows are ignored, and FindItemDefinition returns the first record of an exact id. Row
 * builds a row from kRequired with one column left out and extra text appended; Read loads that
 * single row and returns its record; TearDown forgets the list so tests do not see each other's
 * items.
 */
#include "DataTestSupport.h"
#include "ItemTestSupport.h"

#include "items/ItemDefinition.h"

#include <functional>

namespace {

// Values for the required columns; the id column is added separately by Row, so it can be left out
// as well.
const std::vector<std::pair<std::u16string, std::u16string>> kRequired = {
    {u"name", u"名前"},          {u"description", u"説明"},  {u"price", u"12"},
    {u"item_type", u"HealItem"}, {u"allow_duplicate", u"1"}, {u"image_name", u"アイテム_絵"},
    {u"command", u"Use"},
};

// A row of the id with the required columns but the one left out; extra columns appended.
std::u16string Row(const std::u16string& id, const std::u16string& extra = u"",
                   const std::u16string& leftOut = u"") {
    // The row is the "#item\\:" prefix and then escaped name=value pairs. Leaving out "id" makes
    // the first pair begin with the escaped comma.
    std::u16string row = u"#item\\:";
    if (leftOut != u"id") {
        row += u"id\\=" + id;
    }
    for (const auto& [column, value] : kRequired) {
        if (column != leftOut) {
            row += u"\\," + column + u"\\=" + value;
        }
    }
    // The extra text goes last, so a case that leaves a column out can add it again with its own
    // value.
    return row + extra;
}

class ItemTable : public DataTest {
protected:
    void TearDown() override {
        ForgetTestItems();
        DataTest::TearDown();
    }
    // The one record of a table of that one row.
    static ItemDefinition Read(const std::u16string& row) {
        LoadTestItems({row});
        EXPECT_EQ(ItemDefinitionList.size(), 1u);
        // The EXPECT reports a wrong count; the default record lets the test continue when no row
        // was read.
        return ItemDefinitionList.empty() ? ItemDefinition() : ItemDefinitionList[0];
    }
};

TEST_F(ItemTable, EveryColumnIsReadWithItsType) {
    const ItemDefinition d = Read(
        u"#item\\:id\\=ItemBroadSword\\,name\\=大剣\\,description\\=振ると斬る。\\n二行目"
        u"\\,price\\=120\\,command\\=Equip/Drop\\,image_name\\=アイテム_大剣\\,item_type\\=Weapon"
        u"\\,power\\=14\\,wait_after_attack\\=20\\,attack_range\\=Short/Long"
        u"\\,allow_attack_cancel\\=0\\,allow_duplicate\\=0\\,hp_heal\\=0.25\\,water_heal\\=0.5"
        u"\\,food_heal\\=0.75\\,pee_increase\\=0.002\\,poo_increase\\=0.003\\,invalid_rod\\=1"
        u"\\,show_item_execute_message\\=0\\,boss_mode_usable\\=0"
        u"\\,after_appraised\\=ItemBroadSwordVer2\\,inheritance_off\\=1");
    EXPECT_EQ(d.id, u"ItemBroadSword");
    EXPECT_EQ(d.name, u"大剣");
    EXPECT_EQ(d.description, u"振ると斬る。\\n二行目")
        << "the window breaks the line, not the table";
    EXPECT_EQ(d.price, 120);
    // Equip/Drop gives 17, which is Equip's 1 plus Drop's 16, as the conversion cases below show.
    EXPECT_EQ(d.commandMask, 17);
    EXPECT_EQ(d.imageName, u"アイテム_大剣");
    EXPECT_EQ(d.itemType, 2);
    EXPECT_EQ(d.power, 14);
    EXPECT_EQ(d.waitAfterAttack, 20);
    // Short/Long gives 3, the bits of Short (1) and Long (2); a table with no column gives Long
    // alone, 2.
    EXPECT_EQ(d.attackRange, 3);
    EXPECT_FALSE(d.allowAttackCancel);
    EXPECT_FALSE(d.allowDuplicate);
    EXPECT_EQ(d.hpHeal, 0.25);
    EXPECT_EQ(d.waterHeal, 0.5);
    EXPECT_EQ(d.foodHeal, 0.75);
    EXPECT_EQ(d.peeIncrease, 0.002);
    EXPECT_EQ(d.pooIncrease, 0.003);
    EXPECT_TRUE(d.invalidRod);
    EXPECT_FALSE(d.showItemExecuteMessage);
    EXPECT_FALSE(d.bossModeUsable);
    EXPECT_EQ(d.afterAppraised, u"ItemBroadSwordVer2");
    EXPECT_TRUE(d.inheritanceOff);
}

TEST_F(ItemTable, OptionalColumnsTakeTheirDefaults) {
    const ItemDefinition d = Read(Row(u"ItemPlain"));
    EXPECT_EQ(d.waitAfterAttack, 10);
    EXPECT_TRUE(d.allowAttackCancel);
    EXPECT_TRUE(d.showItemExecuteMessage);
    EXPECT_TRUE(d.bossModeUsable);
    EXPECT_FALSE(d.invalidRod);
    EXPECT_FALSE(d.inheritanceOff);
    EXPECT_EQ(d.power, 0);
    EXPECT_EQ(d.afterAppraised, u"");
    EXPECT_EQ(d.attackRange, 2) << "Long";
    EXPECT_EQ(d.hpHeal + d.waterHeal + d.foodHeal + d.peeIncrease + d.pooIncrease, 0.0);
}

TEST_F(ItemTable, NamesAreConvertedWithTheirEnumerations) {
    using Field = std::function<int32_t(const ItemDefinition&)>;
    const Field command = [](const ItemDefinition& d) { return d.commandMask; };
    const Field range = [](const ItemDefinition& d) { return d.attackRange; };
    const Field type = [](const ItemDefinition& d) { return d.itemType; };
    const Field duplicate = [](const ItemDefinition& d) { return int32_t{d.allowDuplicate}; };
    struct Case {
        std::u16string column, value; // in place of the row's own value of the column
        Field field;
        int32_t expected;
        const char* why;
    };
    // Commands are summed: Use 2 plus Drop 16 is 18, Use twice is 4, and an unknown Jump adds 0 to
    // Equip's 1. Ranges are ORed: Long 2 with Other 4 is 6. The untrimmed " Long" matches nothing,
    // which leaves Short's 1.
    const std::vector<Case> cases = {
        {u"command", u"Use/Drop", command, 18, "Use and Drop"},
        {u"command", u" Use \t/ Eat ", command, 6, "pieces are trimmed"},
        {u"command", u"Use/Use", command, 4, "added, not ORed"},
        {u"command", u"Equip/Jump", command, 1, "an unknown name adds 0"},
        {u"command", u"Save/Load", command, 96, "the diary near a save point"},
        {u"attack_range", u"Short/Long", range, 3, "ORed"},
        {u"attack_range", u"Short/ Long", range, 1, "pieces are not trimmed"},
        {u"attack_range", u"Long/Long/Other", range, 6, "ORed, so twice counts once"},
        {u"attack_range", u"", range, 0, "given but empty"},
        {u"item_type", u"Protector", type, 3, ""},
        {u"item_type", u"ConsumptionItem", type, 0, ""},
        {u"item_type", u"Shield", type, 0, "an unknown name is 0"},
        {u"allow_duplicate", u"1", duplicate, 1, "only 1 is true"},
        {u"allow_duplicate", u"2", duplicate, 0, "only 1 is true"},
    };
    for (const Case& c : cases) {
        // The case's column is left out of the required ones and added back with the case's value;
        // a column that is not in kRequired is simply appended.
        const ItemDefinition d =
            Read(Row(u"ItemCase", u"\\," + c.column + u"\\=" + c.value, c.column));
        EXPECT_EQ(c.field(d), c.expected) << ToUtf8(c.column) << ": " << c.why;
    }
}

TEST_F(ItemTable, ARowWithoutARequiredColumnIsLoggedAndSkipped) {
    // Each column of kRequiredItemColumns in turn is left out of the middle row, which sits
    // between two good rows.
    for (const char16_t* column : kRequiredItemColumns) {
        const std::u16string without = Row(u"ItemBroken", u"", column);
        // The log file is removed before each load, so the one-line check sees only this load's
        // error.
        std::filesystem::remove("gamelog.txt");
        LoadTestItems({Row(u"ItemBefore"), without, Row(u"ItemAfter")});
        ASSERT_EQ(ItemDefinitionList.size(), 2u) << ToUtf8(column);
        EXPECT_EQ(ItemDefinitionList[0].id, u"ItemBefore");
        EXPECT_EQ(ItemDefinitionList[1].id, u"ItemAfter");
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << ToUtf8(column);
        // The broken row is reported as statement 1, the second of the three statements, counted
        // from 0.
        EXPECT_EQ(lines[0], "error: LoadItemDefinitions  \"アイテム一覧\" statement 1 has no \"" +
                                ToUtf8(column) + "\"; the row is skipped");
    }
}

TEST_F(ItemTable, OnlyItemRowsCountAndTheFirstOfAnIdWins) {
    // Only #item rows are stored. The comment line, the #define row and the plain text are
    // skipped, and both ItemA rows are kept.
    LoadTestItems({u"// the weapons", Row(u"ItemA", u"\\,price\\=1"),
                   u"#define\\:id\\=ItemDefined\\,name\\=x", u"plain text",
                   Row(u"ItemA", u"\\,price\\=2"), Row(u"ItemB")});
    ASSERT_EQ(ItemDefinitionList.size(), 3u);
    ASSERT_NE(FindItemDefinition(u"ItemA"), nullptr);
    // Lookups find the first ItemA, the one with price 1; ItemB sits at index 2, behind the second
    // ItemA.
    EXPECT_EQ(FindItemDefinition(u"ItemA"), &ItemDefinitionList[0]);
    EXPECT_EQ(FindItemDefinition(u"ItemB"), &ItemDefinitionList[2]);
    EXPECT_EQ(FindItemDefinition(u"ItemDefined"), nullptr);
    EXPECT_EQ(FindItemDefinition(u"itema"), nullptr) << "whole ids, case and all";
    EXPECT_EQ(FindItemDefinition(u"Item"), nullptr);
}

TEST_F(ItemTable, WithoutTheTableTheListStaysEmpty) {
    ItemDefinitionList.clear();
    // The store holds a table under another title, so nothing is read and nothing is logged.
    TaskListFactory store;
    FillTestStore(store, u"ほかの表", {Row(u"ItemElsewhere")});
    LoadItemDefinitions(store);
    EXPECT_TRUE(ItemDefinitionList.empty());
    EXPECT_EQ(FindItemDefinition(u"ItemElsewhere"), nullptr);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ItemTable, TheTitleReadsTheCommonStore) {
    // Called with no argument, LoadItemDefinitions reads the common store, which here holds the
    // seven sample rows under the item table's title.
    LoadCommonStore({{u"アイテム一覧", Rows(SampleItemRows())}});
    ItemDefinitionList.clear();
    LoadItemDefinitions();
    ASSERT_EQ(ItemDefinitionList.size(), 7u);
    EXPECT_EQ(ItemDefinitionList[0].id, u"ItemKnife");
    EXPECT_EQ(ItemDefinitionList[0].commandMask, 17);
    EXPECT_EQ(FindItemDefinition(u"ItemBread")->pooIncrease, 0.002);
}

} // namespace
