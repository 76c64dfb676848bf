/*
 * Tests of WeaponBase's shared operations on the WeaponWorld fixture. They cover how a hit's power
 * is built from the equipped weapon, her attack multiplier and the items' hooks, and which cell
 * attributes count as walls. They also cover how a thrown knife is aimed, strikes an enemy and
 * leaves on a wall or out of view. Probe is a WeaponBase whose update does nothing, so
 * ComputePower and IsInWall can be called on a still entity. Give appends an owned item and may
 * equip it, and each power case uses a fresh player and probe, removed before the next case.
 */
#include "WeaponTestWorld.h"

#include "items/ItemKnife.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

class WeaponBaseTest : public WeaponWorld {
protected:
    // A plain entity of the player, for the base's own operations.
    class Probe : public WeaponBase {
    public:
        // Empty, so stepping the world never moves the probe.
        void Update() override {}
    };
    Probe* PutProbe(double x, double y) { return Add<Probe>(map_, x, y); }

    // The owned item of that id, equipped as her weapon when asked.
    static ItemBase* Give(PlayerForItems& player, const std::u16string& id, bool equip) {
        player.AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(id));
        // The item just added is read back as the list's last entry.
        ItemBase* item = player.GetItemList().back().Get();
        if (equip) {
            player.SetWeapon(item);
        }
        return item;
    }
};

TEST_F(WeaponBaseTest, PowerIsTheWeaponsPowerPlusHerAttackTruncatedThenEveryHook) {
    struct Case {
        const char16_t* weapon; // equipped, or none
        bool charm;             // she also holds the doubling charm
        double attack;
        int32_t power;
    };
    // The knife gives 3 + 1 = 4. The blade gives 5 + 1.5 = 6.5, truncated to 6, plus its hook's
    // 100, making 106. With the charm as well, 5 + 1 = 6, plus 100 is 106, doubled to 212. With no
    // weapon, 12.7 truncates to 12 and the charm doubles it to 24.
    const Case cases[] = {
        {nullptr, false, 12.7, 12},          // no weapon: her attack alone, truncated
        {nullptr, true, 12.7, 24},           // the held hooks run without a weapon
        {u"ItemKnife", false, 1.0, 4},       // 3 + 1
        {u"ItemTestBlade", false, 1.5, 106}, // 5 + 1.5 truncated, then the weapon's +100
        {u"ItemTestBlade", true, 1.0, 212},  // the weapon's hook first, then the held ones
    };
    for (const Case& c : cases) {
        PlayerForItems* player = Player(100);
        player->SetAttackMultiplier(c.attack);
        if (c.weapon) {
            Give(*player, c.weapon, true);
        }
        if (c.charm) {
            Give(*player, u"ItemTestCharm", false);
        }
        TargetBox* target = PutTarget(50, 100);
        Probe* probe = PutProbe(0, 0);
        EXPECT_EQ(probe->ComputePower(target), c.power) << (c.weapon ? ToUtf8(c.weapon) : "none");
        map_->RemoveSprite(player);
        map_->RemoveSprite(probe);
        // Removes her and the probe from the map and steps, so the next case starts without them.
        Step();
    }
    // Only the charm cases add to seen, and each records the power before doubling: 12 with no
    // weapon, and 106 after the blade's hook.
    EXPECT_EQ(ItemTestCharm::seen, (std::vector<int32_t>{12, 106})) << "the charm sees the sum";
}

TEST_F(WeaponBaseTest, PowerFollowsTheWeaponSheHoldsWhenTheHitLands) {
    PlayerForItems* player = Player(100);
    player->SetAttackMultiplier(1.0);
    Give(*player, u"ItemKnife", true);
    Probe* probe = PutProbe(0, 0);
    TargetBox* target = PutTarget(50, 100);
    EXPECT_EQ(probe->ComputePower(target), 4);
    // Equipping the blade after the probe exists changes the probe's next result, so power is read
    // from her weapon at each call.
    Give(*player, u"ItemTestBlade", true);
    EXPECT_EQ(probe->ComputePower(target), 106) << "the new weapon's power and hook";
    // 5 + 1 = 6 is the blade's power plus her attack, without the +100 hook, when the target is
    // the probe itself or null.
    EXPECT_EQ(probe->ComputePower(probe), 6) << "no weapon hook against itself";
    EXPECT_EQ(probe->ComputePower(nullptr), 6);
}

TEST_F(WeaponBaseTest, OnlyCellsOfAttributesOneToFourAreWalls) {
    Probe* probe = PutProbe(0, 0);
    // Cells are stored row by row on a 20-column map of 16-pixel cells, so index 2 * 20 + 3 is
    // column 3, row 2.
    std::vector<int8_t>& cells = map_->GetMapData().attributes;
    for (int8_t attribute = 0; attribute <= 9; ++attribute) {
        cells[2 * 20 + 3] = attribute; // column 3, row 2
        // 3 * 16 + 5 = 53 and 2 * 16 + 5 = 37 put the probe 5 pixels into that cell.
        probe->SetX(3 * 16 + 5);
        probe->SetY(2 * 16 + 5);
        EXPECT_EQ(probe->IsInWall(), attribute >= 1 && attribute <= 4) << int{attribute};
    }
    // Just left of the origin truncates into column 0; outside the map is no wall.
    cells[0] = 1;
    // -0.5 / 16 truncates toward zero to column 0, which holds the wall set just above.
    probe->SetX(-0.5);
    probe->SetY(3);
    EXPECT_TRUE(probe->IsInWall());
    // -16.5 / 16 truncates to column -1, left of the map.
    probe->SetX(-16.5);
    EXPECT_FALSE(probe->IsInWall());
    // x 323 falls in column 20, one past the last of the 20 columns.
    probe->SetX(20 * 16 + 3);
    probe->SetY(8 * 16 + 3);
    EXPECT_FALSE(probe->IsInWall());
}

TEST_F(WeaponBaseTest, AKnifeFacesAndFliesByItsThrowAngle) {
    struct Case {
        int32_t angle;
        int32_t direction;
        double spriteAngle;
        double vx, vy;
    };
    const Case cases[] = {
        {0, 0, 0.0, 10.0, 0.0},
        {180, 1, 0.0, -10.0, 0.0},              // mirrored, not turned
        {90, 0, M_PI / 2, 0.0, 10.0},           // down
        {270, 0, 4.71238898038469, 0.0, -10.0}, // up: turned by 3π/2, not mirrored
    };
    PlayerForItems* player = Player(100);
    player->SetY(90);
    double x = 0, y = 0;
    // Part 2 is the part the fixture's Throw passes to CreateWeaponEntity, so each knife should
    // start at this point.
    player->GetPartPosition(2, x, y);
    for (const Case& c : cases) {
        // Every case throws from the same spot at speed 10. Angle 180 only sets direction 1, while
        // 90 and 270 turn the sprite instead.
        auto* knife = Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, c.angle);
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(knife->GetDirection(), c.direction) << c.angle;
        EXPECT_NEAR(knife->GetAngle(), c.spriteAngle, 1e-12) << c.angle;
        EXPECT_NEAR(knife->GetVx(), c.vx, 1e-12) << c.angle;
        EXPECT_NEAR(knife->GetVy(), c.vy, 1e-12) << c.angle;
        EXPECT_EQ(knife->GetX(), x);
        EXPECT_EQ(knife->GetY(), y);
        EXPECT_EQ(knife->GetUser(), player);
    }
    // Squatting lowers the knife's start by 5 pixels.
    player->SetActionMode(Heroine::kSquatAttack);
    EXPECT_EQ(Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, 0)->GetY(), y + 5.0)
        << "lowered while she squats";
    EXPECT_EQ(Throw(u"ItemHerb", *player, 0), nullptr) << "an item without a behaviour throws none";
}

TEST_F(WeaponBaseTest, AKnifeStrikesTheFirstEnemyItMeetsWithAMarkAndPassesUnhittableOnes) {
    PlayerForItems* player = Player(40);
    player->SetY(90);
    Step(); // her start
    player->SetAttackMultiplier(1.0);
    Give(*player, u"ItemKnife", true);
    double x = 0, y = 0;
    player->GetPartPosition(2, x, y);
    // The knife's 4-pixel blade inside the boxes' 16 pixels.
    TargetBox* unhittable = PutTarget(x + 60, y + 4, 0x108);
    // The two targets overlap, 1 pixel apart, so the knife reaches both at once, yet only one may
    // be struck.
    TargetBox* first = PutTarget(x + 120, y + 4);
    TargetBox* second = PutTarget(x + 121, y + 4);
    Step();
    auto* knife = Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, 0);
    ASSERT_NE(knife, nullptr);
    Step();
    // throw1 plays on the first step after the throw, not at the throw itself.
    EXPECT_EQ(Played(), (std::vector<std::string>{"throw1"})) << "as it starts to fly";
    // Twenty steps of 10 pixels give the knife room to reach the targets 120 pixels ahead.
    for (int i = 0; i < 20 && !knife->IsRemoved(); ++i) {
        Step();
    }
    EXPECT_TRUE(knife->IsRemoved());
    EXPECT_TRUE(unhittable->powers.empty()) << "0x108 is not asked for";
    const size_t struck = first->powers.size() + second->powers.size();
    EXPECT_EQ(struck, 1u) << "one enemy, then the knife is gone";
    EXPECT_EQ(first->powers.empty() ? second->powers : first->powers, std::vector<int32_t>{4});
    EXPECT_EQ(CountOnMap<EffectHitmark>(), 1u);
    // Three more steps add no blow, because the knife was removed after its one hit.
    Step(3);
    EXPECT_EQ(first->powers.size() + second->powers.size(), 1u);
}

TEST_F(WeaponBaseTest, AKnifeFlicksOffAWallWithAMarkAndLeavesTheViewQuietly) {
    PlayerForItems* player = Player(100);
    player->SetY(100);
    // Thrown down at angle 90 from y 100, the knife meets the ground, which counts as a wall.
    auto* down = Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, 90);
    Step(); // on the map
    // Discards the sounds so far, leaving only what the knife plays on landing.
    Played();
    for (int i = 0; i < 10 && !down->IsRemoved(); ++i) {
        Step();
    }
    EXPECT_TRUE(down->IsRemoved()) << "the ground is a wall";
    EXPECT_GE(down->GetY(), kGround);
    EXPECT_EQ(Played(), (std::vector<std::string>{"knife_flick"}));
    EXPECT_EQ(CountOnMap<EffectHitmark>(), 1u);

    auto* up = Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, 270);
    // Two steps carry the knife past its throw sound, which Played then discards.
    Step(2);
    Played();
    // Up to 200 steps let the knife rise above the map and out of view.
    for (int i = 0; i < 200 && !up->IsRemoved(); ++i) {
        Step();
    }
    EXPECT_TRUE(up->IsRemoved()) << "out of the view above the map";
    EXPECT_TRUE(Played().empty());
}

} // namespace
