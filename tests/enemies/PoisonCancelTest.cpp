// The bloodied knife's rear edge against the super zombie's poison: the weapon cancels it.
#include "ArsenalWorld.h"
#include "EnemyWorld.h"

#include "enemies/EnemySuperZombie.h"
#include "items/ItemBloodHoucho.h"

namespace {

using Poison = EnemySuperZombie::PoisonShot;

class PoisonCancelTest : public ArsenalWorld {
protected:
    // The base world's set-up runs first and the enemy characters are registered before the table
    // is read. The enemy list is cleared before loading, so only the one super zombie row, with
    // attack power 8, is present.
    void SetUp() override {
        ArsenalWorld::SetUp();
        EnemyWorld::RegisterEnemyCharacters();
        TaskListFactory store;
        FillTestStore(store, u"敵情報", {u"#define\\:id\\=EnemySuperZombie\\,attack_power\\=8"});
        EnemyInfoList.clear();
        LoadEnemyInfo(store);
    }
    // Empties the enemy list before the base tear-down, so the next test does not find this super
    // zombie row.
    void TearDown() override {
        EnemyInfoList.clear();
        ArsenalWorld::TearDown();
    }
};

TEST_F(PoisonCancelTest, TheBloodiedKnifesRearEdgeCancelsAPoisonShot) {
    PlayerForItems* player = Player(100);
    player->SetY(90);
    Step();
    player->SetAttackMultiplier(1.0);
    double handX = 0, handY = 0;
    // Part 2's position is read before the squat attack starts, so the shot is placed by the hand
    // as it stood.
    player->GetPartPosition(2, handX, handY);
    player->SetActionMode(Heroine::kSquatAttack);
    ASSERT_NE(Swing<ItemBloodHoucho::BloodHouchoShortRange>(u"ItemBloodHoucho", *player), nullptr);
    // Where the rear edge (10 pixels behind the hand) reaches, standing still.
    RefObj<Poison> shot(new Poison);
    // The shot is placed 12 to the left of the hand and 4 above it, inside the rear edge's reach.
    shot.Get()->SetX(handX - 12);
    shot.Get()->SetY(handY - 4);
    map_->AddSprite(shot.CopyAsBase<Sprite>());
    // Runs at most four frames and stops early once no poison shot is left on the map.
    for (int i = 0; i < 4 && CountOnMap<Poison>() > 0; ++i) {
        Step();
    }
    EXPECT_EQ(CountOnMap<Poison>(), 0u);
    // Exactly one breaking effect is left where the shot was cancelled.
    EXPECT_EQ(CountOnMap<ItemBloodHoucho::ShotBreaking>(), 1u);
}

} // namespace
