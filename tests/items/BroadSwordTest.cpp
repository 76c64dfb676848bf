/*
 * Tests ItemBroadSwordVer2: held swords from short-range swings and the sword thrown when the
 * attack key is released. Holding the key blocks the throw; a throw takes every held sword off the
 * map and plays one slash. The last fixture registers Zivoz's pictures and lets Zivoz swing the
 * sword, to show that the thrown sword outlives the swing.
 */
#include "ArsenalWorld.h"

#include "characters/Zivoz.h"
#include "framework/CommonUse.h"
#include "items/ItemBroadSwordVer2.h"

#include <cmath>

namespace {

using HeldSword = ItemBroadSwordVer2::WeaponBroadSwordShortRange;
using ThrownSword = ItemBroadSwordVer2::WeaponBroadSword;

constexpr int kAttackKey = 0x2C; // Z

class BroadSwordTest : public ArsenalWorld {
protected:
    void SetUp() override {
        ArsenalWorld::SetUp();
        CommonUse::SetDefaultKeyConfig();
        player_ = Player(100);
        player_->SetY(90);
        Step(); // her start
        player_->SetAttackMultiplier(1.0);
        player_->GetPartPosition(2, handX_, handY_);
    }
    void TearDown() override {
        // Releases any key a test left held before the world is torn down, so none carries into
        // the next test.
        kit::headless::ReleaseAllKeys();
        ArsenalWorld::TearDown();
    }

    PlayerForItems* player_ = nullptr;
    double handX_ = 0, handY_ = 0;
};

TEST_F(BroadSwordTest, HeldKeyThrowsNothingAndReleasingItThrowsAndTakesBothHeldSwords) {
    HeldSword* first = Swing<HeldSword>(u"ItemBroadSwordVer2", *player_);
    Step();
    HeldSword* second = Swing<HeldSword>(u"ItemBroadSwordVer2", *player_);
    Step();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    kit::headless::SetKey(kAttackKey, true);
    EXPECT_EQ(Throw(u"ItemBroadSwordVer2", *player_, 0), nullptr);
    EXPECT_FALSE(first->IsRemoved());
    kit::headless::SetKey(kAttackKey, false);
    // Clears the log, so the throw's single slash is all that is checked.
    Played();
    ThrownSword* sword = Throw<ThrownSword>(u"ItemBroadSwordVer2", *player_, 0);
    ASSERT_NE(sword, nullptr);
    EXPECT_TRUE(first->IsRemoved());
    EXPECT_TRUE(second->IsRemoved()) << "the swords of two swings";
    EXPECT_EQ(Played(), std::vector<std::string>{"slash"});
    EXPECT_EQ(sword->GetX(), handX_);
    EXPECT_EQ(sword->GetVx(), 10.0);
}

TEST_F(BroadSwordTest, ThrownLeftItFliesByTheCosineAndSineStillFacingRight) {
    player_->SetDirection(1);
    ThrownSword* sword = Throw<ThrownSword>(u"ItemBroadSwordVer2", *player_, 180);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->GetVx(), -10.0);
    // sin(pi) is not exactly 0 in doubles, so the expected value is built the same way instead of
    // written as 0.
    EXPECT_EQ(sword->GetVy(), std::sin(M_PI) * 10.0);
    Step(3);
    // The sword faces 0 although she faces 1 and it flies left.
    EXPECT_EQ(sword->GetDirection(), 0);
    // A sixth of a turn per frame: 3 x pi/3 = pi after three frames.
    EXPECT_NEAR(sword->GetAngle(), 3 * 1.0471975511965976, 1e-12) << "spinning";
}

TEST_F(BroadSwordTest, TheHeldSwordCutsOncePerSwingAndTheThrownOneEachEnemyOnce) {
    TargetBox* near = PutTarget(handX_ + 20, handY_);
    HeldSword* held = Swing<HeldSword>(u"ItemBroadSwordVer2", *player_);
    ASSERT_NE(held, nullptr);
    Played();
    // Six frames reach past the swing's third update, where strong_swing plays.
    Step(6);
    EXPECT_EQ(near->powers, std::vector<int32_t>{1}) << "once, however long they overlap";
    EXPECT_EQ(Played(), std::vector<std::string>{"strong_swing"}) << "on its third update";
    EXPECT_EQ(held->GetSpriteGroup(), 0x858);
    // Taken off the map so the held sword cannot touch the targets set out for the throw.
    map_->RemoveSprite(held);
    Step();
    std::vector<TargetBox*> path;
    for (int i = 1; i <= 3; ++i) {
        // Targets 40, 80 and 120 pixels ahead; sixteen frames at 10 per frame carry the sword 160
        // pixels, past all three.
        path.push_back(PutTarget(handX_ + 40 * i, handY_));
    }
    ThrownSword* sword = Throw<ThrownSword>(u"ItemBroadSwordVer2", *player_, 0);
    Step(16);
    // The sword may not be gone before it reaches the third target.
    EXPECT_FALSE(sword->IsRemoved() && sword->GetX() < handX_ + 120);
    for (TargetBox* target : path) {
        EXPECT_EQ(target->powers, std::vector<int32_t>{1});
    }
}

// Zivoz's swing with the sword: "立ち攻撃" of four images, the last two flagged.
class BroadSwordSwingTest : public BroadSwordTest {
protected:
    void SetUp() override {
        BroadSwordTest::SetUp();
        writers::CharacterSource zivoz;
        for (int i = 0; i < 5; ++i) {
            writers::CharacterDefinitionSource d;
            d.bodyRects[0] = {-6, -36, 12, 36};
            d.attackRects[0] = d.bodyRects[0];
            d.flags = 0x0B;
            zivoz.definitions.push_back(d);
            zivoz.pictures.push_back(World::Solid(12, 36, 0x8040C0 + i));
        }
        // Standing uses the fifth picture, apart from the four of the swing.
        zivoz.animations = {{u"立ち", {4}, {}}, {u"立ち攻撃", {0, 1, 2, 3}, {0, 0, 1, 1}}};
        Register(u"zivoz", zivoz);
    }
};

TEST_F(BroadSwordSwingTest, TheThrownSwordFliesOnAfterTheSwingEnds) {
    Zivoz* zivoz = Add<Zivoz>(map_, 40, kGround - 1);
    Step();
    zivoz->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemBroadSwordVer2"));
    zivoz->SetWeapon(zivoz->GetItemList().back().Get());
    zivoz->SetActionMode(Heroine::kStandAttack);
    zivoz->SetFirstFrame(true);
    int frames = 0;
    size_t heldDuringSwing = 0;
    do {
        Step();
        ++frames;
        heldDuringSwing = std::max(heldDuringSwing, CountOnMap<HeldSword>());
    } while (zivoz->GetActionMode() == Heroine::kStandAttack && frames < 30);
    EXPECT_EQ(heldDuringSwing, 1u);
    Step();
    EXPECT_EQ(CountOnMap<HeldSword>(), 0u) << "taken by the throw";
    ThrownSword* sword = FirstOnMap<ThrownSword>();
    ASSERT_NE(sword, nullptr) << "the swing's end leaves the thrown sword alone";
    const double x = sword->GetX();
    Step();
    // Still flying at 10 per frame one frame after the swing ended.
    EXPECT_EQ(sword->GetX(), x + 10.0);
}

} // namespace
