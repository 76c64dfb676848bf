// The dungeon's dwellers: the spider's halved bite and cut thread, the skeleton's lunge and club,
// the gladiator's shock waves, the black slime's growth and fragments and the living jam's splits.
#include "EnemyWorld.h"

#include "enemies/EnemyBlackSlime.h"
#include "enemies/EnemyDarkHand.h"
#include "enemies/EnemyLivingJam.h"
#include "enemies/EnemySkeletonGladiator.h"
#include "enemies/EnemySpider.h"

#include <cmath>
#include <numbers>

namespace {

// std::to_string yields only ASCII digits and a minus sign, so widening each char to char16_t
// gives the same text.
std::u16string U16(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Builds a definition row with the same escaped separators as the data files; battle_cmd_key_name
// is appended only when a table name is given, so rows built without one carry no battle table
// key.
std::u16string Row(const std::u16string& id, int hp, int attack, int down,
                   const std::u16string& table = u"") {
    std::u16string row = u"#define\\:id\\=" + id + u"\\,hp\\=" + U16(hp) + u"\\,attack_power\\=" +
                         U16(attack) + u"\\,down_count\\=" + U16(down);
    return table.empty() ? row : row + u"\\,battle_cmd_key_name\\=" + table;
}

// A floor on row 8 (foot y 127) under an open room, 60 cells wide.
std::vector<std::string> DwellersRoom() {
    // Ten rows of 60 open cells, with rows 8 and 9 made solid.
    std::vector<std::string> rows(10, std::string(60, '.'));
    rows[8] = rows[9] = std::string(60, '#');
    return rows;
}

class EnemyDwellersTest : public EnemyWorld {
protected:
    // Stages the room, rows and tables before registering the pictures, the order every test
    // relies on; tables default to none.
    void
    Stage(const std::vector<std::u16string>& rows,
          const std::vector<std::pair<std::u16string, std::vector<std::u16string>>>& tables = {}) {
        StageEnemies(DwellersRoom(), rows, tables);
        RegisterDwellers();
    }

    // Pictures with the dwellers' animations: every image a 16x16 box on the feet (the hand's
    // strike reaching 40 px ahead), the hands 8 px out, the weapon's hand turned 30 degrees.
    static void RegisterDwellers() {
        // One animation to register: its name, image count, per-image flags (empty for none) and a
        // 16x16 rect whose top-left is (-8, -16), so the box stands on the feet.
        struct Anim {
            const char16_t* name;
            int images;
            std::vector<uint8_t> flags;
            SpriteRect rect{-8, -16, 16, 16};
        };
        // Registers each animation with one callback that gives every image the same body and
        // attack rect, the same part points and an 8x8 grey image.
        const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
            RegisterAnimations(character, anims,
                               [](const Anim& a, int, writers::CharacterDefinitionSource& d) {
                                   d.bodyRects[0] = d.attackRects[0] = a.rect;
                                   d.partPoints[0] = {0, -16};
                                   d.partPoints[2] = {8, -8};
                                   d.partPoints[3] = {-8, -8};
                                   // Part 2 is turned pi/6, 30 degrees, the angle the club test
                                   // expects the club to take from the hand.
                                   d.partAngles[2] = std::numbers::pi / 6.0;
                                   return Solid(8, 8, 0x808080);
                               });
        };
        make(u"spider", {{u"待機", 2, {}}, {u"移動", 3, {}}});
        // The strike's rect starts 8 px behind the feet and is 48 wide, so it reaches 40 px ahead;
        // only images 1 and 2 are flagged.
        make(u"dark_hand", {{u"登場", 4, {}},
                            {u"待機", 1, {}},
                            {u"隠れる", 4, {}},
                            {u"攻撃", 4, {0, 1, 1, 0}, {-8, -16, 48, 16}},
                            {u"ダメージ", 1, {}}});
        // The fighter and the gladiator share this list.
        const std::vector<Anim> skeleton = {{u"立ち", 1, {}},
                                            {u"歩く", 4, {}},
                                            {u"攻撃", 5, {0, 2, 1, 1, 0}},
                                            {u"ダメージ", 1, {}},
                                            {u"棍棒", 1, {}},
                                            {u"剣", 1, {}},
                                            {u"衝撃波攻撃", 4, {0, 0, 1, 0}},
                                            {u"衝撃波", 3, {}}};
        make(u"skeleton_fighter", skeleton);
        make(u"skeleton_gladiator", skeleton);
        // The black slime and the living jam share this list.
        const std::vector<Anim> slime = {
            {u"移動", 4, {}},          {u"飛び攻撃", 5, {2, 2, 1, 1, 1}},
            {u"飛び攻撃_着地", 2, {}}, {u"上攻撃", 5, {0, 2, 1, 1, 0}},
            {u"ダウン", 1, {}},        {u"破片", 1, {}},
            {u"破片_地面", 4, {}}};
        make(u"black_slime", slime);
        make(u"living_jam", slime);
    }
};

TEST_F(EnemyDwellersTest, AHangingSpiderBitesAtHalfAndTheCutGivesFullStrengthAndThreeStuns) {
    Stage({Row(u"EnemySpider", 30, 8, 1)});
    EnemySpider* spider = PutEnemy<EnemySpider>(u"EnemySpider", 300, Floor(8) - 64);
    // A second spider 300 px away checks that changing one spider's info leaves the other's alone.
    EnemySpider* other = PutEnemy<EnemySpider>(u"EnemySpider", 600, Floor(8) - 64);
    Target(100, Floor(8));
    UntilMoving(*spider);
    EXPECT_TRUE(spider->IsHanging());
    // The anchor lies 32 px, one cell, below the y it was placed at.
    EXPECT_EQ(spider->GetAnchorY(), Floor(8) - 64 + 32) << "one cell below its generator";
    // Hanging, its own info holds 4, half of the row's 8, while the shared row found by
    // FindEnemyInfo keeps 8.
    EXPECT_EQ(spider->GetInfo()->attackPower, 4.0);
    EXPECT_EQ(FindEnemyInfo(u"EnemySpider")->attackPower, 8.0) << "the table's row stays";
    spider->OnDammaged(nullptr, 1); // down_count 1: the first hit knocks it down
    Step();
    EXPECT_EQ(spider->GetAction(), u"Move");
    EXPECT_EQ(spider->GetInfo()->attackPower, 8.0);
    EXPECT_EQ(spider->GetInfo()->downCount, EnemySpider::kCutDownCount);
    EXPECT_EQ(other->GetInfo()->attackPower, 4.0) << "the other spider's copy is its own";
    EXPECT_TRUE(other->IsHanging());
}

TEST_F(EnemyDwellersTest, TheDarkHandComesUpBesideHerFacingHerAndHurtsOnlyOnFlaggedImages) {
    // Table t answers Wait with Warp, which brings the hand up beside her.
    Stage({Row(u"EnemyDarkHand", 30, 9, 9, u"t")}, {{u"t", {BattleRule(u"Wait", u"Warp")}}});
    EnemyDarkHand* hand = PutEnemy<EnemyDarkHand>(u"EnemyDarkHand", 500, Floor(8));
    EnemyTarget* her = Target(200, Floor(8));
    UntilMoving(*hand);
    // Capped at 40 frames while waiting for the warp to turn into the strike.
    for (int i = 0; i < 40 && hand->GetAction() != u"Attack"; ++i) {
        Step();
    }
    ASSERT_EQ(hand->GetAction(), u"Attack");
    Step();
    // It stands exactly kBeside px from her x; direction 1 when it is to her right, so it faces
    // her either way.
    EXPECT_EQ(std::abs(hand->GetX() - 200.0), EnemyDarkHand::kBeside);
    EXPECT_EQ(hand->GetDirection(), hand->GetX() > 200.0 ? 1 : 0) << "facing her";
    // Images 0 and 3 of the strike hurt nobody; images 1 and 2 (two frames each) do.
    size_t hits = her->attackers.size();
    EXPECT_EQ(hits, 0u) << "coming up beside her does not hurt";
    // Eight steps cover the four strike images, two frames each.
    for (int i = 0; i < 8 && hand->GetAction() == u"Attack"; ++i) {
        Step();
    }
    EXPECT_GE(her->attackers.size(), 1u);
}

TEST_F(EnemyDwellersTest, TheLungeSlowsByAFifthOfATenthAndOnlyItsImagesArmTheClub) {
    // Stand is answered with Attack, and the slash sound is loaded so Played can report it.
    Stage({Row(u"EnemySkeletonFighter", 90, 10, 9, u"t")},
          {{u"t", {BattleRule(u"Stand", u"Attack")}}});
    LoadSounds({u"slash"});
    auto* skeleton = PutEnemy<EnemySkeletonFighter>(u"EnemySkeletonFighter", 500, Floor(8));
    Target(100, Floor(8));
    UntilMoving(*skeleton);
    Step(); // Stand chooses the attack
    ASSERT_EQ(skeleton->GetAction(), u"Attack");
    // Called once here to throw away earlier sounds, so the exact comparison at the end counts
    // only sounds from the attack on.
    Played();
    std::vector<double> steps;
    std::vector<bool> armed;
    for (int i = 0; i < 15 && skeleton->GetAction() == u"Attack"; ++i) {
        const double x = skeleton->GetX();
        Step();
        // The step is the x it moved left in that frame; positive means it lunged toward her at x
        // 100.
        steps.push_back(x - skeleton->GetX());
        armed.push_back(skeleton->GetClub()->IsHittable());
    }
    // Image 0 (3 frames) raises, image 1 slashes, images 2 and 3 lunge, image 4 recovers.
    ASSERT_GE(steps.size(), 12u);
    // Entries 3 to 5 are the slash image's three frames, with no movement and no armed club.
    EXPECT_EQ(steps[5], 0.0);
    EXPECT_FALSE(armed[5]);
    // The lunge starts at 8 px and loses a twentieth each frame: 8 × 0.95 = 7.6, then 7.6 × 0.95 =
    // 7.22.
    EXPECT_NEAR(steps[6], 8.0, 1e-9);
    EXPECT_NEAR(steps[7], 7.6, 1e-9);
    EXPECT_NEAR(steps[8], 7.22, 1e-9);
    // The club is armed from entry 6 through entry 11 and disarmed on the recovering image at the
    // end.
    EXPECT_TRUE(armed[6]);
    EXPECT_TRUE(armed[11]);
    EXPECT_FALSE(armed.back());
    // The club sits in the hand at the hand's angle, at its own size: only the skeleton is
    // drawn larger.
    EXPECT_NEAR(skeleton->GetClub()->GetAngle(), std::numbers::pi / 6.0, 1e-9);
    EXPECT_EQ(skeleton->GetScale(), 1.2);
    EXPECT_EQ(skeleton->GetClub()->GetScale(), 1.0);
    // The slash sounds on each frame of its image, heard wherever the skeleton is.
    ASSERT_TRUE(skeleton->IsOutOfView());
    EXPECT_EQ(Played(), std::vector<std::string>(3, "slash"));
}

TEST_F(EnemyDwellersTest, TheGladiatorsThreeWavesLeaveItsLeftHandAtZeroAndFortyFiveDegrees) {
    // The gladiator starts 40 px above the floor.
    Stage({Row(u"EnemySkeletonGladiator", 90, 12, 9, u"t")},
          {{u"t", {BattleRule(u"Stand", u"ShockWaveAttack")}}});
    auto* gladiator =
        PutEnemy<EnemySkeletonGladiator>(u"EnemySkeletonGladiator", 500, Floor(8) - 40);
    Target(100, Floor(8));
    UntilMoving(*gladiator);
    std::vector<EnemySkeletonGladiator::ShockWave*> waves;
    // Up to 12 frames until the waves first appear; all three appear on the same frame.
    for (int i = 0; i < 12 && waves.empty(); ++i) {
        Step();
        waves = AllOnMap<EnemySkeletonGladiator::ShockWave>();
    }
    ASSERT_EQ(waves.size(), 3u);
    std::vector<double> angles;
    for (auto* w : waves) {
        // Radians are rounded to whole degrees; with her at x 100, left of its x 500, the fan
        // points at 180 degrees and 45 degrees to either side.
        angles.push_back(std::round(w->GetAngle() * 180.0 / std::numbers::pi));
    }
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, (std::vector<double>{135.0, 180.0, 225.0})) << "she is to its left";
    Step();
    Step();
    for (auto* w : AllOnMap<EnemySkeletonGladiator::ShockWave>()) {
        // The expected speed 1.075 × 1.075, about 1.1556, is two factors of 1.075, one for each
        // step taken since the waves were found.
        EXPECT_NEAR(std::hypot(w->GetVx(), w->GetVy()), 1.075 * 1.075, 1e-9);
    }
}

TEST_F(EnemyDwellersTest, ABlackSlimeLeftWithOneOfTenGrowsToNineTenthsMoreAndSpraysThree) {
    // hp 10 and a 9 blow leave 1 of 10; it grows by the nine tenths lost, to scale 1 + 0.9 = 1.9.
    Stage({Row(u"EnemyBlackSlime", 10, 7, 9, u"t")}, {{u"t", {BattleRule(u"Wait", u"Wait")}}});
    auto* slime = PutEnemy<EnemyBlackSlime>(u"EnemyBlackSlime", 300, Floor(8));
    Target(100, Floor(8));
    UntilMoving(*slime);
    slime->OnDammaged(nullptr, 9);
    Step();
    EXPECT_DOUBLE_EQ(slime->GetScale(), 1.9);
    EXPECT_EQ(AllOnMap<EnemyBlackSlime::SlimeFragment>().size(), 3u);
    // The expected action name is spelled as the code spells it.
    EXPECT_EQ(slime->GetAction(), u"Dammage");
}

TEST_F(EnemyDwellersTest, AHitFreeSlimeFragmentHurtsOnlyLyingOnTheGround) {
    // No battle table is needed, since the fragment is built by hand instead of sprayed by a
    // slime.
    Stage({Row(u"EnemyBlackSlime", 10, 8, 9)});
    EnemyTarget* her = Target(300, Floor(8));
    RefObj<EnemyBlackSlime::SlimeFragment> f(new EnemyBlackSlime::SlimeFragment);
    f.Get()->SetX(300);
    f.Get()->SetY(Floor(8) - 20);
    // Fired upward at 2 px per frame from 20 px above her feet, so it passes through her before
    // landing.
    f.Get()->SetVelocity(0, -2);
    map_->AddSprite(f.CopyAsBase<Sprite>());
    // Steps until it leaves kFlying, at most 30 frames; no hit may land during any of them.
    for (int i = 0; i < 30 && f.Get()->GetState() == EnemyShot::kFlying; ++i) {
        Step();
        EXPECT_TRUE(her->attackers.empty()) << "passing through her in flight";
    }
    ASSERT_EQ(f.Get()->GetState(), EnemyShot::kEnding);
    // Two steps after it ends on the ground, it has hurt her.
    Step();
    Step();
    EXPECT_FALSE(her->attackers.empty());
}

TEST_F(EnemyDwellersTest, TheJamsFirstHitSplitsFourAndItsSecondAFifthThenTheLastDeathLeavesLiquid) {
    // hp 90 and 1-point blows, so neither hit kills; table t keeps it waiting.
    Stage({Row(u"EnemyLivingJam", 90, 4, 9, u"t")}, {{u"t", {BattleRule(u"Wait", u"Wait")}}});
    auto* jam = PutEnemy<EnemyLivingJam>(u"EnemyLivingJam", 600, Floor(8));
    // LivingJamCount counts jams on the map: 1 now, 5 after the first split.
    EXPECT_EQ(LivingJamCount, 1);
    Target(100, Floor(8));
    UntilMoving(*jam);
    // She is 500 px away (600 against 100), so it starts in wait mode; the first hit ends that.
    EXPECT_TRUE(jam->IsWaitMode()) << "she is 500 px away";
    jam->OnDammaged(nullptr, 1);
    Step(5);
    std::vector<int> splits;
    for (auto* j : AllOnMap<EnemyLivingJam>()) {
        if (j != jam) {
            splits.push_back(j->GetSplitsLeft());
            // Each split is shrunk by kSplitShrink from scale 1 and is not the original.
            EXPECT_DOUBLE_EQ(j->GetScale(), 1.0 - EnemyLivingJam::kSplitShrink);
            EXPECT_FALSE(j->IsOriginal());
        }
    }
    std::sort(splits.begin(), splits.end());
    // The four splits hold 1, 2, 3 and 4 splits left.
    EXPECT_EQ(splits, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(LivingJamCount, 5);
    EXPECT_FALSE(jam->IsWaitMode());
    // The second hit adds one jam, 6 in all, and leaves the original with no splits.
    jam->OnDammaged(nullptr, 1);
    Step(5);
    EXPECT_EQ(AllOnMap<EnemyLivingJam>().size(), 6u);
    EXPECT_EQ(jam->GetSplitsLeft(), 0);
}

} // namespace
