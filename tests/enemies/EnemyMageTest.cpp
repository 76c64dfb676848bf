// The mage's wind blades: formed on flag-1 images and let go on flag-2 ones, released at once
// when the release came first, fading where they are when their caster is gone, and fading
// without a mark when the heroine refuses the hit.
#include "ArmouryWorld.h"

#include "enemies/EnemyMage.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

const std::u16string kMageRow = u"#define\\:id\\=EnemyMage\\,hp\\=28\\,attack_power\\=15"
                                u"\\,move_style\\=Air\\,battle_cmd_key_name\\=魔術師_行動表";

class EnemyMageTest : public EnemyWorld {
protected:
    EnemyMage* Put(double x, double y) {
        StageEnemies(OpenRoom(50), {kMageRow}, {{u"魔術師_行動表", {}}});
        RegisterArmouryCharacters();
        return PutEnemy<EnemyMage>(u"EnemyMage", x, y);
    }
    EnemyMage::WindMagic* Blade() { return FirstOnMap<EnemyMage::WindMagic>(); }
};

TEST_F(EnemyMageTest, AnAttackFormsABladeInTheHandAndLetsItFlyAtHer) {
    EnemyMage* mage = Put(100, 200);
    Target(300, 200);
    UntilMoving(*mage);
    mage->SetAction(u"Attack");
    Step(3); // image 1 (flag 1) starts on the third frame
    EnemyMage::WindMagic* blade = Blade();
    ASSERT_NE(blade, nullptr);
    EXPECT_FALSE(mage->IsReleased());
    Step(6);
    EXPECT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kHeld);
    Step(2); // image 4 (flag 2) sets the release
    EXPECT_TRUE(mage->IsReleased());
    Step();
    EXPECT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kFlying);
    const double x = blade->GetX();
    Step();
    EXPECT_NEAR(blade->GetX() - x, 5.0, 0.5) << "she stands level, to its right";
}

TEST_F(EnemyMageTest, ABladeFormedAfterTheReleaseFliesAsSoonAsItIsWhole) {
    EnemyMage* mage = Put(100, 200);
    Target(300, 200);
    UntilMoving(*mage);
    mage->SetAction(u"Attack");
    Step(3);
    EnemyMage::WindMagic* blade = Blade();
    ASSERT_NE(blade, nullptr);
    mage->SetReleased(true);
    // Three forming images at two frames each; the frame it is whole, it is let go.
    for (int i = 0; i < 20 && blade->GetBladeState() == EnemyMage::WindMagic::kForming; ++i) {
        Step();
    }
    ASSERT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kHeld);
    Step();
    EXPECT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kFlying);
}

TEST_F(EnemyMageTest, WithoutItsCasterABladeFadesWhereItIs) {
    EnemyMage* mage = Put(100, 200);
    Target(300, 200);
    UntilMoving(*mage);
    mage->SetAction(u"Attack");
    Step(9);
    EnemyMage::WindMagic* blade = Blade();
    ASSERT_NE(blade, nullptr);
    ASSERT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kHeld);
    map_->RemoveSprite(mage);
    Step();
    const double x = blade->GetX(), y = blade->GetY();
    Step();
    EXPECT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kFading);
    EXPECT_EQ(blade->GetX(), x);
    EXPECT_EQ(blade->GetY(), y);
    Step(14);
    EXPECT_EQ(Blade(), nullptr) << "gone once its alpha ran out";
}

TEST_F(EnemyMageTest, ARefusedHitFadesTheBladeWithoutAMark) {
    struct Case {
        bool refuse;
        size_t marks;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.refuse);
        EnemyMage* mage = Put(100, 200);
        EnemyTarget* her = Target(150, 220);
        her->refuse = c.refuse;
        UntilMoving(*mage);
        mage->SetAction(u"Attack");
        mage->SetReleased(true);
        EnemyMage::WindMagic* blade = nullptr;
        for (int i = 0; i < 40 && her->damage.empty(); ++i) {
            Step();
            blade = blade ? blade : Blade();
        }
        ASSERT_FALSE(her->damage.empty());
        EXPECT_EQ(her->damage.front(), 15);
        EXPECT_EQ(blade->GetBladeState(), EnemyMage::WindMagic::kFading);
        EXPECT_EQ(AllOnMap<EffectHitmark>().size(), c.marks);
    }
}

} // namespace
