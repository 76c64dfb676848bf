// A test enemy on a scenario map worn down by the heroine's knife: hit marks, its meter, its
// death, its loot and her experience.
#include "WeaponTestWorld.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "items/ItemCoin.h"
#include "items/ItemEntity.h"
#include "items/ItemKnife.h"
#include "ui/EnemyHpMeter.h"
#include "world/EffectHitmark.h"

namespace {

// Stands still, appears at once, recovers from a hit at once and goes at its death.
class EnemyKnifeTarget : public EnemyBase, public InstanceGenerator {
public:
    // Setting done at once ends each opening and each recovery on its first frame.
    void OpeningStep(bool, bool& done) override { done = true; }
    // Keeps showing image 0 of its "box" character while it moves.
    void MoveStep(bool) override { SetImage(u"box", 0); }
    void DammageStep(bool, bool& done) override { done = true; }
    void DownStep(bool first) override { NoOperation(first); }
    // removeAtOnce takes it off the map on the frame it dies, which the test reads through its
    // handle.
    void DeadStep(bool, bool& done, bool& removeAtOnce) override {
        done = true;
        removeAtOnce = true;
    }
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"的"; }
};

class EnemyKnifeTest : public WeaponWorld {
protected:
    void SetUp() override {
        WeaponWorld::SetUp();
        // The generator id matches the id of the enemy-info row loaded below.
        InstanceGenerator::Register<EnemyKnifeTarget>(u"EnemyKnifeTarget");
        writers::CharacterSource info;
        // The "info" character holds the three enemy hp meter animations, one picture each, and
        // "effect" holds the hit and level-up animations.
        info.definitions.resize(3);
        info.pictures = {Solid(40, 6, 0x202030), Solid(30, 4, 0xE04040), Solid(40, 6, 0xC0D0FF)};
        info.animations = {
            {u"敵hpメーター1", {0}, {}}, {u"敵hpメーター2", {1}, {}}, {u"敵hpメーター3", {2}, {}}};
        Register(u"info", info);
        writers::CharacterSource effect;
        effect.definitions.resize(1);
        effect.pictures = {Solid(8, 8, 0xFFFF00)};
        effect.animations = {{u"ヒット", {0, 0, 0, 0}, {}}, {u"レベルアップ", {0, 0}, {}}};
        Register(u"effect", effect);
        TaskListFactory store;
        // Level 12, 10 hit points, a down count of 9, 2 coins and a herb dropped at 100%.
        FillTestStore(store, u"敵情報",
                      {u"#define\\:id\\=EnemyKnifeTarget\\,lv\\=12\\,hp\\=10\\,down_count\\=9"
                       u"\\,drop_coin\\=2\\,item_drop\\=ItemHerb eq 100%"});
        // EnemyInfoList is global, so it is cleared before loading and again in TearDown.
        EnemyInfoList.clear();
        LoadEnemyInfo(store);
    }
    void TearDown() override {
        EnemyInfoList.clear();
        WeaponWorld::TearDown();
    }
};

TEST_F(EnemyKnifeTest, KnifeHitsWearItDownOnItsMeterThenItDropsItsLootAndGivesExperience) {
    PlayerForItems* player = Player(100);
    Step();
    // At a multiplier of 1.0 each knife hit takes 4 of its 10 hit points, as the meter readings
    // below expect.
    player->SetAttackMultiplier(1.0);
    player->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemKnife"));
    player->SetWeapon(player->GetItemList().back().Get());
    // Placed 80 pixels ahead of her at x 100, one pixel above the ground. The test reads it
    // through the handle after it has left the map.
    auto* enemy = new EnemyKnifeTarget;
    enemy->SetX(180);
    enemy->SetY(kGround - 1);
    enemy->SetCharacter(FindSpriteCharacter(u"box"));
    RefObj<Sprite> enemyHandle(enemy);
    map_->AddSprite(enemyHandle);
    Step();
    ASSERT_TRUE(enemy->IsStageReady());
    ASSERT_EQ(player->GetLevel(), 1);
    const int32_t experience = player->GetExperience();

    std::vector<uint32_t> meter;
    size_t marks = 0;
    // Each throw waits up to 15 frames for the knife to hit and vanish, and counts a hit mark if
    // one is on the map. It reads the meter a frame later, then waits 19 frames for the
    // invincibility to pass before the next throw.
    for (int throwNo = 0; throwNo < 3; ++throwNo) {
        auto* knife = Throw<ItemKnife::KnifeEntity>(u"ItemKnife", *player, 0);
        ASSERT_NE(knife, nullptr);
        for (int i = 0; i < 15 && !knife->IsRemoved(); ++i) {
            Step();
        }
        ASSERT_TRUE(knife->IsRemoved()) << "throw " << throwNo;
        marks += CountOnMap<EffectHitmark>() > 0 ? 1 : 0;
        Step(); // the meter follows in the next frame
        if (EnemyHpMeter* hp = enemy->GetHpMeter()) {
            meter.push_back(hp->GetValue());
        }
        Step(19); // past its invincibility
    }
    EXPECT_EQ(marks, 3u) << "a mark at every hit";
    // Hits of 4 leave 6 and then 2 of 10, read as 600 and 200. The third hit kills it, so there is
    // no third reading.
    EXPECT_EQ(meter, (std::vector<uint32_t>{600, 200})) << "4 of 10 each, then dead";
    EXPECT_TRUE(enemyHandle.Get()->IsRemoved());
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 2u) << "drop_coin 2 on floor 0";
    ItemEntity* herb = FirstOnMap<ItemEntity>();
    ASSERT_NE(herb, nullptr) << "the drop item at 100%";
    EXPECT_EQ(herb->GetDefinition()->id, u"ItemHerb");
    // Level 12 against her level 1 on floor 0: 11 points, past the 10 of her first level.
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_EQ(player->GetExperience(), experience + 11 - 10);
}

} // namespace
