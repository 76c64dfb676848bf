// The super zombie's poison: its damage from the owner's row at the floor, its splash, and what
// a missing row leaves.
#include "EnemyWorld.h"

#include "enemies/EnemySuperZombie.h"
#include "world/EffectHitmark.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Poison = EnemySuperZombie::PoisonShot;

class EnemyShotTest : public EnemyWorld {
protected:
    // A poison at (x, y) flying right and up.
    Poison* Spit(double x, double y) {
        RefObj<Poison> shot(new Poison);
        Poison* p = shot.Get();
        p->SetX(x);
        p->SetY(y);
        // Eight pixels right and four up per frame.
        p->SetVelocity(8.0, -4.0);
        map_->AddSprite(shot.CopyAsBase<Sprite>());
        return p;
    }
    static const std::vector<std::string>& Room() {
        // A local static, built on first use. Its bottom row is the only solid ground.
        static const std::vector<std::string> rows = {
            "....................", "....................", "....................",
            "....................", "....................", "####################"};
        return rows;
    }
};

TEST_F(EnemyShotTest, ThePoisonDealsHalfTheOwnersAttackAtTheFloorAndSplashesOnTheHit) {
    // Floor 3: 20 x (1 + 2 x 0.25) = 30 attack, half of it for the poison.
    StageEnemies(Room(),
                 {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=20"
                  u"\\,attack_power_status_up\\=0.25"},
                 {}, 3);
    // Each case places a fresh target.
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        EnemyTarget* her = Target(120, Floor(5));
        her->refuse = refuse;
        // The shot starts 16 pixels left of her and 20 pixels above her floor.
        Poison* shot = Spit(104, Floor(5) - 20);
        // 15 is half of the 30 worked out for floor 3.
        EXPECT_EQ(shot->GetDamage(), 15);
        EXPECT_EQ(shot->GetSpriteGroup(), 0x1008);
        EXPECT_EQ(shot->GetAttribute(), 32) << "Dark";
        double angle = 0.0;
        // The angle is read before each frame, so once the hit ends the flight it holds the
        // direction of the frame that hit.
        for (int i = 0; i < 5 && shot->GetState() == Poison::kFlying; ++i) {
            // Head first along the speed it flies with this frame.
            angle = std::atan2(shot->GetVy(), shot->GetVx());
            Step();
        }
        ASSERT_EQ(her->damage, std::vector<int32_t>{15});
        EXPECT_EQ(shot->GetState(), Poison::kEnding);
        // A quarter turn back from the heading it hit with.
        EXPECT_DOUBLE_EQ(shot->GetAngle(), angle - std::numbers::pi / 2) << "turned to splash";
        // A hitmark appears only when she takes the hit.
        EXPECT_EQ(CountOnMap<EffectHitmark>(), refuse ? 0u : 1u);
        // The splash hurts no more and is gone after its four images.
        Step(8);
        EXPECT_EQ(her->damage.size(), 1u);
        EXPECT_TRUE(shot->IsRemoved());
        // She is taken off, and five frames pass, before the next case places her again.
        map_->RemoveSprite(her);
        Step(5);
    }
}

TEST_F(EnemyShotTest, APoisonThatLandsSplashesFlatOnTheFloor) {
    StageEnemies(Room(), {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=8"});
    // Placed at 40, far from any target, so only the floor can end its flight.
    Poison* shot = Spit(40, Floor(5) - 20);
    for (int i = 0; i < 30 && shot->GetState() == Poison::kFlying; ++i) {
        Step();
    }
    EXPECT_EQ(shot->GetState(), Poison::kEnding);
    EXPECT_EQ(shot->GetAngle(), 0.0);
    EXPECT_EQ(shot->GetY(), Floor(5));
}

TEST_F(EnemyShotTest, APoisonOverABottomlessDropLeavesTheMapPastItsBottom) {
    StageEnemies({"....................", "....................", "....................",
                  "....................", "....................", "########....########"},
                 {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=8"});
    Poison* shot = Spit(120, 40);
    // Its speed is zeroed before the first frame. The test only asks that it leaves the map within
    // 60 frames.
    shot->SetVelocity(0.0, 0.0);
    const RefObjId id = shot->GetId();
    int gone = -1;
    for (int i = 1; i <= 60 && gone < 0; ++i) {
        Step();
        if (!map_->ContainsSprite(id, true)) {
            gone = i;
        }
    }
    EXPECT_GT(gone, 0) << "still falling after 60 frames";
}

TEST_F(EnemyShotTest, WithoutItsOwnersRowThePoisonDealsNothingAndSaysSoOnce) {
    // Only an EnemyZombie row is staged. The shot's damage is 0, and exactly one log line names
    // both EnemyShot and EnemySuperZombie.
    StageEnemies(Room(), {u"#define\\:id\\=EnemyZombie\\,attack_power\\=8"});
    const size_t before = LogLines().size();
    Poison* shot = Spit(40, 40);
    EXPECT_EQ(shot->GetDamage(), 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("error: EnemyShot"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("EnemySuperZombie"), std::string::npos) << lines.back();
}

TEST_F(EnemyShotTest, APoisonWhoseCharacterRowIsMissingFliesWithoutPicturesAndSaysSoOnce) {
    StageEnemies(Room(), {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=8"});
    // The character entry is erased after staging, so the shot finds no pictures when it is made.
    SpriteCharacterRegistry::Entries().erase(u"super_zombie");
    const size_t before = LogLines().size();
    Poison* shot = Spit(40, Floor(5) - 20);
    const double startX = shot->GetX();
    for (int i = 0; i < 30 && shot->GetState() == Poison::kFlying; ++i) {
        Step();
    }
    EXPECT_GT(shot->GetX(), startX);
    EXPECT_EQ(shot->GetState(), Poison::kEnding) << "it still lands";
    EXPECT_EQ(shot->GetImageHandle(), -1);
    Step(3);
    EXPECT_EQ(CountOnMap<Poison>(), 0u) << "a splash without pictures is over at once";
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("EnemySuperZombie::PoisonShot"), std::string::npos) << lines.back();
}

TEST_F(EnemyShotTest, ACancelTakesThePoisonOffTheMap) {
    StageEnemies(Room(), {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=8"});
    Poison* shot = Spit(40, 40);
    Step();
    // As the weapons that cancel shots find them: by their IShot part.
    auto* cancellable = dynamic_cast<IShot*>(static_cast<Sprite*>(shot));
    ASSERT_NE(cancellable, nullptr);
    cancellable->Cancel();
    Step();
    EXPECT_EQ(CountOnMap<Poison>(), 0u);
}

} // namespace
