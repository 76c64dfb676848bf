// Zivoz: a new game's items, her need-limit scripts that end in the game over, and her two
// toilet checks.
#include "characters/Zivoz.h"
#include "FloorWorld.h"

#include <string>
#include <vector>

namespace {

class TestBrigitte : public PlainHeroine, public InstanceGenerator {};
class TestGloria : public PlainHeroine, public InstanceGenerator {};

class ZivozTest : public FloorWorld {
protected:
    void SetUp() override {
        FloorWorld::SetUp();
        InstanceGenerator::Register<TestBrigitte>(u"TestBrigitte");
        InstanceGenerator::Register<TestGloria>(u"TestGloria");
    }
    // Zivoz runs the statements from the label "*t" of the script "test"; the other entries
    // join the store.
    Zivoz* Run(const std::vector<std::u16string>& statements,
               std::vector<writers::TextEntry> entries = {}, bool start = true) {
        std::vector<std::u16string> all = {u"*t"};
        all.insert(all.end(), statements.begin(), statements.end());
        entries.push_back(Script(u"test", all));
        Build(std::move(entries));
        Zivoz* zivoz = Enter<Zivoz>();
        if (start) {
            zivoz->StartEvent(u"test", u"*t");
        }
        return zivoz;
    }
    static std::vector<std::u16string> Ids(const Heroine& heroine) {
        std::vector<std::u16string> ids;
        for (const RefObj<ItemBase>& item : heroine.GetItemList()) {
            ids.push_back(ItemIdOf(*item.Get()));
        }
        return ids;
    }
};

TEST_F(ZivozTest, ANewGameStartsWithTheTablesItemsEquipmentAndCoins) {
    Build({Script(u"初期所持アイテム",
                  {u"#item\\:id\\=ItemKnife\\,equipment\\=1", u"#item\\:id\\=ItemDiary",
                   u"#coin\\:holding\\=30", u"#item\\:id\\=ItemLeatherArmor\\,equipment\\=1",
                   u"#item\\:id\\=ItemBread\\,equipment\\=0", u"#coin\\:holding\\=100"})});
    Zivoz* zivoz = Enter<Zivoz>();
    EXPECT_EQ(Ids(*zivoz), (std::vector<std::u16string>{u"ItemKnife", u"ItemDiary",
                                                        u"ItemLeatherArmor", u"ItemBread"}));
    ASSERT_NE(zivoz->GetWeapon(), nullptr);
    EXPECT_EQ(ItemIdOf(*zivoz->GetWeapon()), u"ItemKnife");
    ASSERT_NE(zivoz->GetProtector(), nullptr);
    EXPECT_EQ(ItemIdOf(*zivoz->GetProtector()), u"ItemLeatherArmor");
    EXPECT_EQ(zivoz->GetCoins(), 100) << "the last coin row wins";
    EXPECT_EQ(zivoz->GetWalkSpeed(), 5.0);
    EXPECT_EQ(zivoz->GetJumpSpeed(), 10.0);
}

// A full list takes no more, and an item it refuses is not equipped either.
TEST_F(ZivozTest, AnInitialItemBeyondHerCapacityIsNeitherAddedNorEquipped) {
    std::vector<std::u16string> rows(Heroine::kDefaultItemCapacity, u"#item\\:id\\=ItemBread");
    rows.push_back(u"#item\\:id\\=ItemKnife\\,equipment\\=1");
    Build({Script(u"初期所持アイテム", rows)});
    Zivoz* zivoz = Enter<Zivoz>();
    EXPECT_EQ(zivoz->GetItemList().size(), static_cast<size_t>(Heroine::kDefaultItemCapacity));
    EXPECT_EQ(zivoz->GetWeapon(), nullptr);
}

// Each need at its limit starts its label of "エリー_ゲームオーバー処理" on the down's first
// frame; an "#exit" back into the down without its first frame ends in the game over, and the
// map's event mode is given back.
TEST_F(ZivozTest, ANeedLimitRunsItsGameOverScriptIntoTheGameOver) {
    struct Case {
        void (Heroine::*set)(double);
        double value;
        const char16_t* label;
        int32_t down;
    };
    const Case cases[] = {
        {&Heroine::SetWater, 0.0, u"*渇きマックス時", Heroine::kHungryDown},
        {&Heroine::SetFood, 0.0, u"*飢えマックス時", Heroine::kHungryDown},
        {&Heroine::SetBladder, 100.0, u"*尿意マックス時", Heroine::kPeePooDown},
        {&Heroine::SetBowel, 100.0, u"*便意マックス時", Heroine::kPeePooDown},
    };
    std::vector<std::u16string> script;
    for (const Case& c : cases) {
        script.push_back(c.label);
        script.push_back(std::u16string(u"#exit\\:next_action_mode\\=") +
                         (c.down == Heroine::kHungryDown ? u"HungryDown" : u"PeePooDown") +
                         u"\\,set_is_first_action\\=0");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        Build({Script(u"エリー_ゲームオーバー処理", script)});
        const size_t depth = map_->GetModeStackSize();
        Zivoz* zivoz = Enter<Zivoz>();
        (zivoz->*c.set)(c.value);
        Frame(map_); // Stand meets the limit
        EXPECT_EQ(zivoz->GetActionMode(), c.down);
        Frame(map_); // the down's first frame starts the script
        EXPECT_EQ(zivoz->GetActionMode(), Heroine::kCommandModeExecuting);
        EXPECT_EQ(zivoz->GetCmdInfo().label, c.label);
        EXPECT_EQ(map_->GetModeStackSize(), depth + 1);
        Frame(map_); // "#exit" back into the down
        EXPECT_EQ(zivoz->GetActionMode(), c.down);
        EXPECT_EQ(map_->GetModeStackSize(), depth);
        Frame(map_); // its next call reports done
        EXPECT_EQ(zivoz->GetActionMode(), Heroine::kGameOver);
        EXPECT_EQ(zivoz->GetGameOverState(), 1);
    }
}

TEST_F(ZivozTest, CheckNecessaryToiletJumpsByTheNeedsAtHalfOrMore) {
    struct Case {
        double pee, poo;
        const char16_t* peeLabel;
        int index; // of the "#wait" the script stops at
    };
    // 0 *t, 1 the check, 2 #wait, 3 *both, 4 #wait, 5 *pee, 6 #wait, 7 *poo, 8 #wait
    const Case cases[] = {
        {50.0, 49.0, u"*pee", 6}, {50.0, 50.0, u"*pee", 4}, {0.0, 80.0, u"*pee", 8},
        {49.9, 49.9, u"*pee", 2}, {70.0, 0.0, u"*gone", 2}, {70.0, 0.0, u"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Zivoz* zivoz = Run({u"#check_necessary_toilet\\:necessary_pee_poo\\=*both"
                            u"\\,necessary_pee\\=" +
                                std::u16string(c.peeLabel) + u"\\,necessary_poo\\=*poo",
                            u"#wait\\:count\\=10", u"*both", u"#wait\\:count\\=10", u"*pee",
                            u"#wait\\:count\\=10", u"*poo", u"#wait\\:count\\=10"});
        zivoz->SetBladder(c.pee);
        zivoz->SetBowel(c.poo);
        Frame(map_);
        EXPECT_EQ(zivoz->GetCmdInfo().index, c.index);
        EXPECT_EQ(zivoz->GetCmdInfo().command, u"#wait");
    }
    bool logged = false;
    for (const std::string& line : GameLogLines()) {
        logged = logged || line.find("*gone") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "a missing label is logged";
}

// Only a member other than Zivoz with a full bowel is chosen, and her pair of the case list
// gives the script and label the interpreter goes on in.
TEST_F(ZivozTest, CheckOtherMemberToiletGoesOnInTheScriptOfAMemberWithAFullBowel) {
    const std::u16string check = u"#check_other_member_toilet\\:case\\=TestGloria eq "
                                 u"gloria->*g/TestBrigitte eq brigitte->*b";
    // 0 *t, 1 the check, 2 #wait, 3 *n, 4 the check without a case, 5 #wait
    Zivoz* zivoz = Run({check, u"#wait\\:count\\=10", u"*n", u"#check_other_member_toilet\\:",
                        u"#wait\\:count\\=10"},
                       {Script(u"gloria", {u"*g", u"#wait\\:count\\=10"}),
                        Script(u"brigitte", {u"#wait\\:count\\=1", u"*b", u"#wait\\:count\\=10"})},
                       false);
    PartyList.push_back(entered_);
    TestBrigitte* brigitte = Enter<TestBrigitte>(150.0);
    PartyList.push_back(entered_);
    TestGloria* gloria = Enter<TestGloria>(200.0);
    PartyList.push_back(entered_);
    zivoz->SetBowel(100.0);
    gloria->SetBowel(99.0);
    brigitte->SetBowel(100.0);
    // The members enter first: the frame one enters in runs the script.
    zivoz->StartEvent(u"test", u"*t");
    Frame(map_);
    EXPECT_EQ(zivoz->GetCmdInfo().scriptKey, u"brigitte");
    EXPECT_EQ(zivoz->GetCmdInfo().index, 2);

    // Nobody else at a full bowel, or no case at all: the script just goes on.
    brigitte->SetBowel(10.0);
    zivoz->StartScript(u"test", u"*t");
    Frame(map_);
    EXPECT_EQ(zivoz->GetCmdInfo().scriptKey, u"test");
    EXPECT_EQ(zivoz->GetCmdInfo().index, 2);
    zivoz->StartScript(u"test", u"*n");
    Frame(map_);
    EXPECT_EQ(zivoz->GetCmdInfo().index, 5);
}

} // namespace
