// The dancing sword: its dart's single aim, a fresh aim on a repeated answer, its blades passing
// blows on only while the sword itself can be struck, and no blade left after its death.
#include "ArmouryWorld.h"

#include "enemies/EnemyDancingSword.h"
#include "framework/IndependenceHitarea.h"

#include <cmath>

namespace {

// The sword's definition row: hp 30, attack_power 14 (the amount the blade test expects her to
// take) and down_count 1, so one blow knocks it down; battle_cmd_key_name names the table that Put
// stages under the same key.
const std::u16string kSwordRow =
    u"#define\\:id\\=EnemyDancingSword\\,hp\\=30\\,attack_power\\=14\\,down_count\\=1"
    u"\\,move_style\\=Air\\,muteki_count\\=20\\,battle_cmd_key_name\\=踊る剣_行動表";

class EnemyDancingSwordTest : public EnemyWorld {
protected:
    // Staging the room, the row and the table must come before PutEnemy, so the sword finds its
    // row and its battle table when it is placed; each call restages a fresh 50-wide room.
    EnemyDancingSword* Put(const std::vector<std::u16string>& table, double x, double y) {
        StageEnemies(OpenRoom(50), {kSwordRow}, {{u"踊る剣_行動表", table}});
        RegisterArmouryCharacters();
        return PutEnemy<EnemyDancingSword>(u"EnemyDancingSword", x, y);
    }
};

TEST_F(EnemyDancingSwordTest, ADartAimsOnceAboveHerFeetAndEndsNearThatPoint) {
    // An empty table, so only the explicit SetAction below starts the dart.
    EnemyDancingSword* sword = Put({}, 100, 120);
    EnemyTarget* her = Target(300, Floor(20));
    UntilMoving(*sword);
    sword->SetAction(u"Attack");
    Step();
    EXPECT_DOUBLE_EQ(sword->GetTargetX(), 300.0);
    // The aim point is 32 px above her feet: Floor(20) minus 32.
    EXPECT_DOUBLE_EQ(sword->GetTargetY(), Floor(20) - 32.0);
    EXPECT_EQ(sword->GetActionCounter(), 1);
    // She walks away; the dart keeps its aim and stops within reach of it.
    her->SetX(100);
    // Capped at 60 frames, so a dart that never ends fails the two checks below instead of looping
    // forever.
    for (int i = 0; i < 60 && sword->GetAction() == u"Attack"; ++i) {
        Step();
    }
    EXPECT_EQ(sword->GetAction(), u"Rolling");
    EXPECT_LE(std::hypot(sword->GetX() - 300.0, sword->GetY() - (Floor(20) - 32.0)), 20.0);
}

TEST_F(EnemyDancingSwordTest, AnAttackAnswerDuringADartAimsAfresh) {
    // The table answers Attack with Attack, so during the dart it re-aims at wherever she stands,
    // here x 200 after she moves.
    EnemyDancingSword* sword = Put({BattleRule(u"Attack", u"Attack")}, 100, 120);
    EnemyTarget* her = Target(300, Floor(20));
    UntilMoving(*sword);
    sword->SetAction(u"Attack");
    Step();
    her->SetX(200);
    Step(2);
    EXPECT_DOUBLE_EQ(sword->GetTargetX(), 200.0);
}

TEST_F(EnemyDancingSwordTest, ABladeBlowCostsTheSameAsABodyBlowButNothingWhileImmune) {
    EnemyDancingSword* sword = Put({}, 200, 120);
    Target(600, Floor(20));
    UntilMoving(*sword);
    Step();
    // Blade 1 of the four is struck, with a second target standing in as the weapon.
    ASSERT_EQ(sword->GetBlades().size(), 4u);
    IndependenceHitarea* blade = sword->GetBlades()[1];
    Sprite* weapon = Target(500, Floor(20));
    const double hp = sword->GetHp();
    EXPECT_TRUE(blade->OnDammaged(weapon, 5));
    EXPECT_DOUBLE_EQ(sword->GetHp(), hp - 5);
    // That blow knocked it down (down_count 1); it lands invincible.
    for (int i = 0;
         i < 80 && (sword->GetMode() != EnemyBase::Move || sword->GetInvincibleCount() == 0); ++i) {
        Step();
    }
    // The loop waits up to 80 frames for the sword to be back in Move while its invincible count
    // is still running.
    ASSERT_GT(sword->GetInvincibleCount(), 0);
    EXPECT_FALSE(blade->OnDammaged(weapon, 5));
    // Bit 128 of the blade's sprite group is clear while the sword is immune.
    EXPECT_EQ(blade->GetSpriteGroup() & 128, 0);
    EXPECT_DOUBLE_EQ(sword->GetHp(), hp - 5);
    while (sword->GetInvincibleCount() > 0) {
        Step();
    }
    // One more step after the count reaches zero before a blade blow lands again, costing another
    // 5 (hp minus 10 in all).
    Step();
    EXPECT_TRUE(blade->OnDammaged(weapon, 5));
    EXPECT_DOUBLE_EQ(sword->GetHp(), hp - 10);
}

TEST_F(EnemyDancingSwordTest, ItsBladesStrikeHerWithItsPowerAndLeaveWithIt) {
    // Placed 20 px above the floor and 10 px from her, so an active blade overlaps her within two
    // steps.
    EnemyDancingSword* sword = Put({}, 300, Floor(20) - 20);
    EnemyTarget* her = Target(310, Floor(20));
    UntilMoving(*sword);
    Step(2);
    ASSERT_FALSE(her->damage.empty()) << "an active blade strikes her";
    EXPECT_EQ(her->damage.front(), 14);
    EXPECT_EQ(her->attackers.front(), sword);
    // A 999 blow far exceeds hp 30; twelve steps later neither the sword nor any
    // IndependenceHitarea is left on the map.
    sword->OnDammaged(nullptr, 999);
    Step(12);
    EXPECT_TRUE(AllOnMap<EnemyDancingSword>().empty());
    EXPECT_TRUE(AllOnMap<IndependenceHitarea>().empty());
}

} // namespace
