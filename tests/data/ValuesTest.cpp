// Table values, named enumerations and the owning buffer.
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/DataHangar.h"
#include "data/StringEnum.h"
#include "data/ThreeTypesHolder.h"

#include <gtest/gtest.h>

namespace {

struct HolderCase {
    ThreeTypesHolder holder;
    std::u16string text;
    int32_t integer;
    double real;
};

// GetInt reads a leading integer from the text, skipping leading blanks ("12abc" gives 12, " -7 "
// gives -7), and text with no number gives 0. Values above the int32 range read as 2147483647.
TEST(ThreeTypesHolder, KeepsTextIntegerAndReal) {
    const HolderCase cases[] = {
        {ThreeTypesHolder(), u"", 0, 0.0},
        {ThreeTypesHolder(u"1.5"), u"1.5", 1, 1.5},
        {ThreeTypesHolder(u"12abc"), u"12abc", 12, 12.0},
        {ThreeTypesHolder(u"abc"), u"abc", 0, 0.0},
        {ThreeTypesHolder(u" -7 "), u" -7 ", -7, -7.0},
        {ThreeTypesHolder(u"3000000000"), u"3000000000", 2147483647, 3e9},
        {ThreeTypesHolder(2.75), u"2.750000", 2, 2.75},
        {ThreeTypesHolder(-2.75), u"-2.750000", -2, -2.75},
        {ThreeTypesHolder(0.0), u"0.000000", 0, 0.0},
        {ThreeTypesHolder(5e9), u"5000000000.000000", 2147483647, 5e9},
        // "%f" of 1e30 needs 38 units; the text is held to 31.
        {ThreeTypesHolder(1e30), u"1000000000000000019884624838656", 2147483647, 1e30},
    };
    for (const HolderCase& c : cases) {
        EXPECT_EQ(c.holder.GetString(), c.text) << ToUtf8(c.text);
        EXPECT_EQ(c.holder.GetInt(), c.integer) << ToUtf8(c.text);
        EXPECT_DOUBLE_EQ(c.holder.GetDouble(), c.real) << ToUtf8(c.text);
    }
}

TEST(ThreeTypesHolder, CopiesNeverRecompute) {
    // Assigning from a double-built holder replaces the text "9" with all three forms of 2.5;
    // nothing is kept from the old value.
    ThreeTypesHolder copy(u"9");
    copy = ThreeTypesHolder(2.5);
    EXPECT_EQ(copy.GetString(), u"2.500000");
    EXPECT_EQ(copy.GetInt(), 2);
    EXPECT_EQ(copy.GetDouble(), 2.5);
}

TEST(ParamMap, Operations) {
    ParamMap map;
    // operator[] inserts a default "other" entry. found is also set non-null beforehand so the
    // test can see that a failed HasParam resets it to nullptr.
    const ThreeTypesHolder* found = &map[u"other"];
    EXPECT_FALSE(HasParam(map, u"a", &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(FindParam(map, u"a"), nullptr);
    // GetParamOrDefault inserts the default when the name is missing, so HasParam then finds "a"
    // and a later default of "99" is ignored.
    EXPECT_EQ(GetParamOrDefault(map, u"a", u"12").GetInt(), 12);
    EXPECT_TRUE(HasParam(map, u"a", &found));
    EXPECT_EQ(found, FindParam(map, u"a"));
    EXPECT_EQ(GetParamOrDefault(map, u"a", u"99").GetInt(), 12);
    SetParam(map, u"a", ThreeTypesHolder(u"3"));
    EXPECT_EQ(FindParam(map, u"a")->GetInt(), 3);
    // The map holds "other" and "a".
    EXPECT_EQ(map.size(), 2u);
}

struct EnumCase {
    const StringEnum* table;
    std::u16string name;
    int32_t value;
};

// Each table must map every name to its value and back. The defaults -99 and "?" are not values or
// names of any table, so a miss shows as a mismatch.
TEST(StringEnum, EveryTableHasItsMembers) {
    const EnumCase cases[] = {
        {&AttributeDef, u"Nothing", 0},
        {&AttributeDef, u"Fire", 1},
        {&AttributeDef, u"Water", 2},
        {&AttributeDef, u"Thunder", 4},
        {&AttributeDef, u"Wood", 8},
        {&AttributeDef, u"Light", 16},
        {&AttributeDef, u"Dark", 32},
        {&AttributeDef, u"Physical", 64},
        {&SceneInitModeDef, u"Title", 0},
        {&SceneInitModeDef, u"Field", 1},
        {&SpecificGameFlagDef, u"Opening", 0},
        {&SpecificGameFlagDef, u"Ending", 1},
        {&SpecificGameFlagDef, u"DungeonBreaking", 2},
        {&SpecificGameFlagDef, u"PeeValueIncrease", 3},
        {&SpecificGameFlagDef, u"PooValueIncrease", 4},
        {&SpecificGameFlagDef, u"WaterHungryPermanentCount", 5},
        {&SpecificGameFlagDef, u"FoodHungryPermanentCount", 6},
        {&SpecificGameFlagDef, u"BrigitteDrunkMagicSource", 7},
        {&SpecificGameFlagDef, u"KristaEatCrystalMizuame", 8},
        {&SpecificGameFlagDef, u"GloriaEatBrickSenbei", 9},
        {&SpecificGameFlagDef, u"Map08_SwitchPushed", 10},
        {&SpecificGameFlagDef, u"Map08_TreasureMysteryLiquid", 11},
        {&SpecificGameFlagDef, u"Zivoz_Drunk_MysteryLiquid", 12},
        {&SpecificGameFlagDef, u"GameCleared", 14},
        {&SpriteGroupDef, u"Heroine", 1},
        {&SpriteGroupDef, u"HeroineDammage", 2},
        {&SpriteGroupDef, u"PartyMember", 4},
        {&SpriteGroupDef, u"Mover", 8},
        {&SpriteGroupDef, u"Info", 16},
        {&SpriteGroupDef, u"Facility", 32},
        {&SpriteGroupDef, u"Weapon", 64},
        {&SpriteGroupDef, u"Enemy", 128},
        {&SpriteGroupDef, u"EnemyDammage", 256},
        {&SpriteGroupDef, u"Flicker", 512},
        {&SpriteGroupDef, u"Ridable", 1024},
        {&SpriteGroupDef, u"ActionableInCommandMode", 2048},
        {&SpriteGroupDef, u"Shot", 4096},
        {&SpriteGroupDef, u"All", -1},
        {&SpritePartsNameDef, u"Head", 0},
        {&SpritePartsNameDef, u"Body", 1},
        {&SpritePartsNameDef, u"Hip", 6},
        {&SpritePartsNameDef, u"Rhand", 2},
        {&SpritePartsNameDef, u"Lhand", 3},
        {&SpritePartsNameDef, u"Rfoot", 4},
        {&SpritePartsNameDef, u"Lfoot", 5},
        {&WeaponAttackRangeDef, u"Short", 1},
        {&WeaponAttackRangeDef, u"Long", 2},
        {&WeaponAttackRangeDef, u"Other", 4},
        {&ItemWindowCommandDef, u"Equip", 1},
        {&ItemWindowCommandDef, u"Use", 2},
        {&ItemWindowCommandDef, u"Eat", 4},
        {&ItemWindowCommandDef, u"Drink", 8},
        {&ItemWindowCommandDef, u"Drop", 16},
        {&ItemWindowCommandDef, u"Save", 32},
        {&ItemWindowCommandDef, u"Load", 64},
        {&ItemTypeDef, u"ConsumptionItem", 0},
        {&ItemTypeDef, u"HealItem", 1},
        {&ItemTypeDef, u"Weapon", 2},
        {&ItemTypeDef, u"Protector", 3},
        {&HeroineActionModeDef, u"Stand", 0},
        {&HeroineActionModeDef, u"Move", 1},
        {&HeroineActionModeDef, u"Jump", 2},
        {&HeroineActionModeDef, u"Squat", 3},
        {&HeroineActionModeDef, u"SquatStand", 4},
        {&HeroineActionModeDef, u"StandAttack", 5},
        {&HeroineActionModeDef, u"SquatAttack", 6},
        {&HeroineActionModeDef, u"SnipeAirAttack", 7},
        {&HeroineActionModeDef, u"JumpAttack", 8},
        {&HeroineActionModeDef, u"JumpSnipeGroundAttack", 9},
        {&HeroineActionModeDef, u"JumpSnipeSkyAttack", 10},
        {&HeroineActionModeDef, u"Dammage", 11},
        {&HeroineActionModeDef, u"Hp0Down1", 12},
        {&HeroineActionModeDef, u"Hp0Down2", 13},
        {&HeroineActionModeDef, u"HungryDown", 14},
        {&HeroineActionModeDef, u"PeePooDown", 15},
        {&HeroineActionModeDef, u"GameOver", 16},
        {&HeroineActionModeDef, u"CommandModeExecuting", 17},
        {&HeroineActionModeDef, u"Wait", 18},
    };
    for (const EnumCase& c : cases) {
        EXPECT_EQ(c.table->GetValue(c.name, -99), c.value) << ToUtf8(c.name);
        EXPECT_EQ(c.table->GetName(c.value, u"?"), c.name) << ToUtf8(c.name);
    }
    // Names are compared exactly, and values no name has give the default.
    EXPECT_EQ(AttributeDef.GetValue(u"fire", 0), 0);
    // SpecificGameFlagDef skips 13, and SpriteGroupDef holds single flags only, so 3 (Heroine with
    // HeroineDammage) has no name.
    EXPECT_EQ(SpecificGameFlagDef.GetName(13, u"none"), u"none");
    EXPECT_EQ(SpriteGroupDef.GetName(3, u""), u"");
}

TEST(StringEnum, AddCountsOnFromTheLastValue) {
    StringEnum table;
    // Add with a non-empty value uses it, and with an empty value takes one past the last value
    // added: b gets 6. AddAt sets 20, so d gets 21, the second "a" gets 22 and e gets 23.
    table.Add(u"a", u"5");
    table.Add(u"b", u"");
    table.AddAt(u"c", 20);
    table.Add(u"d", u"");
    table.Add(u"a", u""); // a second "a": its first value stays on the name side
    table.Add(u"e", u"");
    EXPECT_EQ(table.GetValue(u"a", -1), 5);
    EXPECT_EQ(table.GetValue(u"b", -1), 6);
    EXPECT_EQ(table.GetValue(u"d", -1), 21);
    // Value 22 names "a", yet GetValue of "a" still gives 5, from the first time "a" was added.
    EXPECT_EQ(table.GetName(22, u""), u"a");
    EXPECT_EQ(table.GetValue(u"e", -1), 23);
    // Two names of one value: the first added is the name.
    for (const char16_t* name : {u"f", u"g", u"h", u"i"}) {
        table.AddAt(name, 6);
    }
    // f to i are added at 6 after b, so b stays the name of 6.
    EXPECT_EQ(table.GetName(6, u""), u"b");
    EXPECT_EQ(table.GetName(7, u"none"), u"none") << "between two values";
}

TEST(DataHangar, ReallocateAssignAppend) {
    // The sized constructor zero-fills, so a[2] reads 0.
    DataHangar<short> a(3);
    EXPECT_EQ(a.Size(), 3u);
    EXPECT_EQ(a[2], 0);
    a[0] = 1, a[1] = 2, a[2] = 3;
    DataHangar<short> b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Data(), nullptr);
    // Assign copies the elements, so the later write to a[0] leaves b[0] at 1.
    b.Assign(a);
    a[0] = 9;
    EXPECT_EQ(b[0], 1);
    b.Append(a);
    ASSERT_EQ(b.Size(), 6u);
    EXPECT_EQ((std::vector<short>(b.Data(), b.Data() + 6)), (std::vector<short>{1, 2, 3, 9, 2, 3}));
    // Appending b to itself doubles it from 6 to 12 elements, ending with the old last value 3.
    b.Append(b);
    EXPECT_EQ(b.Size(), 12u);
    EXPECT_EQ(b[11], 3);
    // Reallocate(0) empties the buffer and drops its storage, so Data is null again as in a
    // default-built one.
    b.Reallocate(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Data(), nullptr);
}

} // namespace
