// The walls: which weapon breaks which, the burst with its loot, and the picture of each floor.
#include "BlocksWorld.h"

#include "enemies/BreakableBlock.h"
#include "enemies/BreakableSteelBlock.h"
#include "items/ItemBomb.h"
#include "items/ItemCoin.h"
#include "items/ItemSteelHammer.h"
#include "items/ItemWaterBalloon.h"
#include "items/ItemWoodHammer.h"

#include <algorithm>

namespace {

// Adds nothing to BlocksWorld; it only names the suite.
class BreakableBlockTest : public BlocksWorld {};

// Each block takes a power-50 blow from each weapon and loses 1 hit point or none, never 50. Every
// blow is still accepted, enters Dammage and ends after a single step.
TEST_F(BreakableBlockTest, OnlyTheBreakingWeaponCountsAndEveryBlowIsAFlinchOverAtOnce) {
    BreakableBlock* wall = Put<BreakableBlock>(u"BreakableBlock", 20, kGround - 1);
    BreakableBlock* steel = Put<BreakableBlock>(u"BreakableSteelBlock", 200, kGround - 1);
    // Two steps bring both blocks through their opening into Move before they are hit.
    Step(2);
    ASSERT_EQ(wall->GetMode(), EnemyBase::Move);
    EXPECT_EQ(wall->GetX(), 20 + BreakableBlock::kOffsetX) << "the wall stands right of its chip";
    EXPECT_EQ(steel->GetX(), 200);
    EXPECT_EQ(wall->GetSpriteGroup(), 0x288) << "a Flicker enemy: it blocks like a door";
    Sprite* wood = Make<ItemWoodHammer::WoodHammerEntity>();
    Sprite* steelHammer = Make<ItemSteelHammer::SteelHammerEntity>();
    Sprite* blast = Make<ItemBomb::BombBlast>();
    Sprite* splash = Make<ItemWaterBalloon::WaterBalloonSplash>();
    Sprite* sword = Sword();
    // Takes the sounds played so far, so that the count at the end covers only the nine blows.
    Played();
    const struct {
        BreakableBlock* block;
        Sprite* attacker;
        double lost;
        const char* what;
    } cases[] = {
        {wall, wood, 1, "wall, wooden hammer"},
        {wall, sword, 0, "wall, sword"},
        {wall, blast, 0, "wall, bomb"},
        {wall, splash, 0, "wall, splash"},
        {wall, steelHammer, 1, "wall, steel hammer"},
        {steel, wood, 0, "steel, wooden hammer"},
        {steel, steelHammer, 0, "steel, steel hammer"},
        {steel, sword, 0, "steel, sword"},
        {steel, blast, 1, "steel, bomb"},
    };
    // Measures the hit points lost over one OnDammaged call, then checks that one Step returns the
    // block to Move.
    for (const auto& c : cases) {
        const double before = c.block->GetHp();
        EXPECT_TRUE(c.block->OnDammaged(c.attacker, 50)) << c.what;
        EXPECT_EQ(before - c.block->GetHp(), c.lost) << c.what << ": one hit whatever the power";
        EXPECT_EQ(c.block->GetMode(), EnemyBase::Dammage) << c.what;
        Step();
        EXPECT_EQ(c.block->GetMode(), EnemyBase::Move) << c.what << ": over at once, no fall";
    }
    const std::vector<std::string> played = Played();
    // All nine blows play the damage sound, including the seven that cost nothing.
    EXPECT_EQ(std::count(played.begin(), played.end(), "enemy_dammage"), 9);
}

// On floor 4, three wooden hammers bring the wall from 3 hit points to 0. It bursts into 140
// fragments, plays one break sound and leaves 1 + 4 coins, and her experience is unchanged.
TEST_F(BreakableBlockTest, ThreeHammerThrowsBurstTheWallWithCoinsOfTheFloorAndNoExperience) {
    // Floor 4 decides both the fragments' image (3) and the four extra coins.
    floor_ = 4;
    // Its left edge just ahead of her hand, where a thrown hammer arrives at once.
    BreakableBlock* wall =
        Put<BreakableBlock>(u"BreakableBlock", handX_ + 2 - BreakableBlock::kOffsetX, kGround - 1);
    Step(2);
    const int32_t experience = player_->GetExperience();
    Played();
    // Each throw costs exactly one point: 3 becomes 2, then 1, then 0.
    for (int blow = 1; blow <= 3; ++blow) {
        ASSERT_NE(Throw<ItemWoodHammer::WoodHammerEntity>(u"ItemWoodHammer", *player_, 0), nullptr);
        Advance();
        EXPECT_EQ(wall->GetHp(), 3 - blow) << "blow " << blow;
        if (blow < 3) {
            Advance(12);
        }
    }
    EXPECT_TRUE(wall->IsDefeated());
    if (!wall->IsRemoved()) {
        Advance(); // the burst, when the wall updated before the hammer struck
    }
    const auto fragments = Live<BreakableBlock::BreakableBlockFragment>();
    // The fragments use image 3, the same index the wall shows on floor 4 in the picture test.
    ASSERT_EQ(fragments.size(), 140u);
    EXPECT_TRUE(std::all_of(fragments.begin(), fragments.end(), [](const auto* f) {
        return f->animationName == u"破片" && f->imageIndex == 3 && f->vx >= -3.0 && f->vx <= 3.0 &&
               f->vy < 0.0;
    }));
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "rock_break"), 1);
    EXPECT_TRUE(wall->IsRemoved());
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 1u + 4u) << "drop_coin plus the floor";
    EXPECT_EQ(player_->GetExperience(), experience);
    Advance(60);
    // Sixty frames are enough for all 140 fragments to leave.
    EXPECT_EQ(Live<BreakableBlock::BreakableBlockFragment>().size(), 0u) << "all fell out of view";
}

TEST_F(BreakableBlockTest, TheWallShowsItsFloorsPictureAndOnFloorZeroNeitherShowsNorBlocks) {
    // Returns the image handle of a fresh probe sprite set to the given "block" animation and
    // image, for comparison with the walls.
    const auto shown = [this](const char16_t* animation, int index) {
        TestSprite* probe = Add(map_, 0, 0);
        probe->SetCharacter(FindSpriteCharacter(u"block"));
        probe->SetImage(animation, static_cast<uint32_t>(index));
        return probe->GetImageHandle();
    };
    const struct {
        int floor;
        int wallImage; // -1: no picture
    } cases[] = {{1, 0}, {4, 3}, {10, 9}, {0, -1}};
    for (const auto& c : cases) {
        floor_ = c.floor;
        BreakableBlock* wall = Put<BreakableBlock>(u"BreakableBlock", 20, kGround - 1);
        BreakableBlock* steel = Put<BreakableBlock>(u"BreakableSteelBlock", 200, kGround - 1);
        Step(2);
        EXPECT_EQ(wall->GetImageHandle(), c.wallImage < 0 ? -1 : shown(u"壊せる壁", c.wallImage))
            << "floor " << c.floor;
        EXPECT_EQ(steel->GetImageHandle(), shown(u"壊せる鉄壁", 0)) << "floor " << c.floor;
        // Checks the point 8 pixels into the wall: it blocks her exactly when the wall has a
        // picture.
        EXPECT_EQ(player_->IsBlockedByFlicker(wall->GetX() + 8, kGround - 1), c.wallImage >= 0)
            << "floor " << c.floor;
        // Both blocks are removed and one step runs, so the next case starts with neither on the
        // map.
        map_->RemoveSprite(wall);
        map_->RemoveSprite(steel);
        Step();
    }
}

} // namespace
