// The held and worn items on a heroine who is hit: rings, glove, necklace, protectors, the helmet
// and the geta change what a hit costs her, in the order protector then held items; the talisman
// adds invincibility; the healing accessories heal unless the player is halted; the bag doubles
// her capacity.
#include "../characters/HeroineFixture.h"

#include "data/EasyModeSetting.h"
#include "enemies/EnemyFallingBlock.h"
#include "enemies/EnemyNeedle.h"
#include "framework/Globals.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The stage's rows of these items; the protectors' table guard is 0, so only the hooks act.
std::vector<std::u16string> HeldItemRows() {
    // Appends to the sample rows, so the items those rows define stay loadable next to the held
    // ones.
    std::vector<std::u16string> rows = SampleItemRows();
    // Every row has price and power 0 and allow_duplicate 1, so a case can own two water rings;
    // only the id and the item type differ.
    const auto row = [](const std::u16string& id, const std::u16string& type) {
        return u"#item\\:id\\=" + id + u"\\,name\\=" + id + u"\\,description\\=\\,price\\=0" +
               u"\\,command\\=Drop\\,image_name\\=アイテム_ナイフ\\,item_type\\=" + type +
               u"\\,power\\=0\\,allow_duplicate\\=1";
    };
    // The ten held items all share the ConsumptionItem type, so the type column does not tell them
    // apart.
    for (const char16_t* id :
         {u"ItemWaterRing", u"ItemGumGlove", u"ItemSkullRing", u"ItemSacredNecklace", u"ItemHelmet",
          u"ItemSteelGeta", u"ItemTalisman", u"ItemHealRing", u"ItemHealPierce", u"ItemBag"}) {
        rows.push_back(row(id, u"ConsumptionItem"));
    }
    // The two worn items are the only rows typed Protector; their power column is 0, like every
    // other row.
    rows.push_back(row(u"ItemRainbowBangle", u"Protector"));
    rows.push_back(row(u"ItemBrickSenbei", u"Protector"));
    return rows;
}

class HeldItemsTest : public HeroineWorld {
protected:
    void SetUp() override {
        HeroineWorld::SetUp();
        // Every row shows the knife's icon, which the fixture's "item" holds.
        LoadTestItems(HeldItemRows());
        // Difficulty 0 keeps the easy-mode multiplier away from the talisman's count; the
        // easy-mode test sets 1 and then restores 0.
        GameDifficulty = 0;
        player_ = Put();
        // Also published as the global player; TearDown clears that global before the world goes
        // away.
        PlayerHeroine = player_;
        // A zero defence multiplier is set because the table expects a hit with no item to cost
        // its full power: 100 in, 100 out.
        player_->SetDefenceMultiplier(0.0);
    }
    void TearDown() override {
        PlayerHeroine = nullptr;
        HeroineWorld::TearDown();
    }

    TestHeroine* player_ = nullptr;
};

TEST_F(HeldItemsTest, HeldAndWornItemsChangeWhatAHitCostsHer) {
    // kMover stands for a TestAttacker carrying the case's attribute. The falling block and the
    // needle are real enemy classes, so the helmet and geta are tried against two kinds of enemy.
    enum Attacker { kMover, kFallingBlock, kNeedle };
    // Single attribute bits; each case uses exactly one of them.
    constexpr int32_t kFire = 1, kThunder = 4, kLight = 16, kDark = 32, kPhysical = 64;
    struct Case {
        const char* name;
        std::vector<std::u16string> held;
        std::u16string worn;
        Attacker attacker;
        int32_t attribute;
        int32_t power;
        int32_t cost;
        int32_t invincible;
    };
    const std::vector<std::u16string> guards = {u"ItemWaterRing", u"ItemGumGlove", u"ItemSkullRing",
                                                u"ItemSacredNecklace"};
    // One water ring takes 100 fire to 66, and a second one works on that result, 66 to 43, so
    // rings compound rather than add. The bangle worn, then the ring held, gives the same 43.
    // Physical 64 passes every guard unchanged.
    const Case cases[] = {
        {"nothing held", {}, u"", kMover, kFire, 100, 100, 0},
        {"a water ring against fire", {u"ItemWaterRing"}, u"", kMover, kFire, 100, 66, 0},
        {"two water rings compound",
         {u"ItemWaterRing", u"ItemWaterRing"},
         u"",
         kMover,
         kFire,
         100,
         43,
         0},
        {"a water ring against thunder", {u"ItemWaterRing"}, u"", kMover, kThunder, 100, 100, 0},
        {"the glove against thunder", {u"ItemGumGlove"}, u"", kMover, kThunder, 100, 60, 0},
        {"the skull ring against light", {u"ItemSkullRing"}, u"", kMover, kLight, 100, 66, 0},
        {"the necklace against darkness", {u"ItemSacredNecklace"}, u"", kMover, kDark, 100, 66, 0},
        {"the bangle worn", {}, u"ItemRainbowBangle", kMover, kFire, 100, 66, 0},
        {"the bangle worn, then the ring held",
         {u"ItemWaterRing"},
         u"ItemRainbowBangle",
         kMover,
         kFire,
         100,
         43,
         0},
        {"the senbei against fire", {}, u"ItemBrickSenbei", kMover, kFire, 100, 100, 0},
        {"the senbei against darkness", {}, u"ItemBrickSenbei", kMover, kDark, 100, 66, 0},
        {"physical through every guard and the bangle", guards, u"ItemRainbowBangle", kMover,
         kPhysical, 64, 64, 0},
        {"physical through the senbei", {}, u"ItemBrickSenbei", kMover, kPhysical, 64, 64, 0},
        {"the helmet under a falling block",
         {u"ItemHelmet"},
         u"",
         kFallingBlock,
         kPhysical,
         7,
         1,
         0},
        {"the helmet on a needle", {u"ItemHelmet"}, u"", kNeedle, kPhysical, 7, 7, 0},
        {"the geta on a needle", {u"ItemSteelGeta"}, u"", kNeedle, kPhysical, 7, 1, 0},
        {"the talisman with a ring",
         {u"ItemTalisman", u"ItemWaterRing"},
         u"",
         kMover,
         kFire,
         100,
         66,
         30},
    };
    // Each case starts with an empty bag and no protector, which the end of the loop body
    // restores.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::u16string& id : c.held) {
            Own(*player_, id);
        }
        if (!c.worn.empty()) {
            Own(*player_, c.worn);
            // The worn item was owned last, so back() is the one just added.
            player_->SetProtector(player_->GetItemList().back().Get());
        }
        std::unique_ptr<Mover> attacker;
        if (c.attacker == kFallingBlock) {
            attacker = std::make_unique<EnemyFallingBlock>();
        } else if (c.attacker == kNeedle) {
            attacker = std::make_unique<EnemyNeedle>();
        } else {
            auto mover = std::make_unique<TestAttacker>();
            mover->attribute = c.attribute;
            attacker = std::move(mover);
        }
        // Full hit points and no invincibility before each hit, so the drop in hit points is
        // exactly this hit's cost and the count is only what this hit set.
        player_->SetHitPoints(player_->GetMaxHitPoints());
        player_->SetInvincibleCount(0);
        const double before = player_->GetHitPoints();
        player_->ApplyDamage(attacker.get(), c.power);
        EXPECT_EQ(before - player_->GetHitPoints(), c.cost);
        // Only the talisman case expects 30; every other case leaves the count at 0.
        EXPECT_EQ(player_->GetInvincibleCount(), c.invincible);
        // The protector is cleared first, then items are removed from the front until the list is
        // empty, so the next case starts bare.
        player_->SetProtector(nullptr);
        while (!player_->GetItemList().empty()) {
            player_->RemoveItem(player_->GetItemList().front().Get());
        }
    }
}

TEST_F(HeldItemsTest, TheTalismanIsScaledInEasyMode) {
    // Easy mode with a 1.5 multiplier turns the talisman's 30 into 45. Both globals are reset at
    // the end because they outlive the test.
    GameDifficulty = 1;
    EasyModeMultipliers[kEasyMutekiCountMag] = 1.5;
    Own(*player_, u"ItemTalisman");
    TestAttacker attacker;
    player_->ApplyDamage(&attacker, 1);
    EXPECT_EQ(player_->GetInvincibleCount(), 45);
    EasyModeMultipliers[kEasyMutekiCountMag] = 1.0;
    GameDifficulty = 0;
}

TEST_F(HeldItemsTest, HealingAccessoriesHealUnlessThePlayerIsHalted) {
    Own(*player_, u"ItemHealRing");
    Own(*player_, u"ItemHealPierce");
    // Stand and wait heal; knocked down, hungry, relieving, game over and a script do not.
    for (int32_t mode : {0, 18, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE(mode);
        // Modes 12 to 17 are expected to block healing; 0 and 18 are expected to heal.
        const bool halted = mode >= 12 && mode <= 17;
        player_->SetActionMode(mode);
        player_->SetHitPoints(50.0);
        for (const RefObj<ItemBase>& item : player_->GetItemList()) {
            // Each held item's update runs once; together the two accessories raise 50 to 50.05.
            ItemUpdateWhileHeld(*item.Get(), *player_, false);
        }
        EXPECT_DOUBLE_EQ(player_->GetHitPoints(), halted ? 50.0 : 50.05);
    }
    player_->SetActionMode(0);
    player_->SetHitPoints(player_->GetMaxHitPoints());
    // At full hit points the first item, the ring, updates once, and her hit points must stay at
    // the maximum.
    ItemUpdateWhileHeld(*player_->GetItemList().front().Get(), *player_, false);
    EXPECT_EQ(player_->GetHitPoints(), player_->GetMaxHitPoints()) << "never above her maximum";
}

TEST_F(HeldItemsTest, TheBagDoublesHerCapacityWhileSheOwnsIt) {
    // 56 is her capacity before the bag; owning the bag and one update of it make 112.
    EXPECT_EQ(player_->GetItemCapacity(), 56);
    Own(*player_, u"ItemBag");
    ItemUpdateWhileHeld(*player_->GetItemList().front().Get(), *player_, false);
    EXPECT_EQ(player_->GetItemCapacity(), 112);
}

} // namespace
