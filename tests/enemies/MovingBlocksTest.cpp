// The falling block (when it drops, what it crushes, its shattering) and the lift (how it starts,
// turns, carries her, and keeps its speed off the map).
#include "BlocksWorld.h"

#include "data/GameFlagDef.h"
#include "enemies/EnemyFallingBlock.h"
#include "enemies/EnemyFlyingBlock.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/ItemCoin.h"

#include <initializer_list>

namespace {

class MovingBlocksTest : public BlocksWorld {
protected:
    void SetUp() override {
        BlocksWorld::SetUp();
        // Zivoz's size, with her feet as her third rectangle.
        writers::CharacterSource rider;
        writers::CharacterDefinitionSource d;
        d.originY = -20;
        d.attackRects[0] = {-12, -20, 24, 40};
        d.attackRects[2] = {-12, 18, 24, 4};
        d.bodyRects[0] = d.attackRects[0];
        d.flags = 0x0B;
        rider.definitions = {d};
        rider.pictures = {Solid(24, 40, 0xC06050)};
        rider.animations = {{u"立ち", {0}, {}}};
        Reregister(u"rider", rider);
        player_->SetCharacter(FindSpriteCharacter(u"rider"));
        player_->SetImage(u"立ち", 0);
    }
    // The ground's cells of a column, solid or not, with the collision bitmap rebuilt.
    void SetGround(int column, bool solid) { SetCells(column, {8, 9}, solid); }
    void SetCells(int column, std::initializer_list<int> rows, bool solid) {
        MapData& data = map_->GetMapData();
        for (int row : rows) {
            data.attributes[static_cast<size_t>(row) * data.width + column] = solid ? 1 : 0;
        }
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
    }
    // A turn chip on the placement layer at the cell.
    void PutTurnChip(int column, int row) {
        MapData& data = map_->GetMapData();
        data.namedChips[u"ブロックターン位置"] = {3, 0};
        data.cells[(static_cast<size_t>(4) * data.height + row) * data.width + column] = {
            3, 0, data.chips.get(), true};
    }
    RefObj<SendValue> LiftRow(const std::u16string& flag) {
        ParamMap params;
        SetParam(params, u"check_flag_name", ThreeTypesHolder(flag));
        return RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(u"EnemyFlyingBlock", params));
    }
};

TEST_F(MovingBlocksTest, AFallingBlockWithoutGroundWithin600PixelsNeverFalls) {
    SetGround(10, false);
    player_->SetX(168);
    // A 16-pixel block over the hole, 16 px above its chip.
    EnemyFallingBlock* block = Put<EnemyFallingBlock>(u"EnemyFallingBlock", 168, 40);
    EXPECT_EQ(block->GetY(), 24);
    Step(20);
    EXPECT_FALSE(block->IsFalling());
    EXPECT_EQ(block->GetGroundY(), 0.0) << "cast again each frame";
    SetGround(10, true);
    Step();
    EXPECT_TRUE(block->IsFalling()) << "ground came: she is under it";
    EXPECT_EQ(block->GetGroundY(), kGround - 1);
}

TEST_F(MovingBlocksTest, SheMustBeSixteenPixelsUnderTheBlockToDropIt) {
    // The block spans 152 to 168; she is 24 wide.
    const struct {
        double x;
        bool falls;
    } cases[] = {{160 - 20 + 15, false},
                 {160 - 20 + 16, true},
                 {160 + 20 - 16, true},
                 {160 + 20 - 15, false}};
    for (const auto& c : cases) {
        player_->SetX(c.x);
        EnemyFallingBlock* block = Put<EnemyFallingBlock>(u"EnemyFallingBlock", 160, 40);
        Step(2);
        EXPECT_EQ(block->IsFalling(), c.falls) << "she stands at " << c.x;
        map_->RemoveSprite(block);
        Step();
    }
}

TEST_F(MovingBlocksTest, AFallingBlockCrushesAnEnemyThroughHerDefenceAndShatters) {
    player_->SetDefenceMultiplier(4.0);
    player_->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemTestMail"));
    player_->SetProtector(player_->GetItemList().back().Get());
    EnemyFallingBlock* block = Put<EnemyFallingBlock>(u"EnemyFallingBlock", player_->GetX(), 40);
    Step(2);
    ASSERT_TRUE(block->IsFalling());
    // She steps aside; an enemy stands where she was.
    StruckEnemy* enemy = PutEnemy(player_->GetX(), kGround - 1);
    player_->SetX(300);
    Played();
    for (int i = 0; i < 60 && !block->IsRemoved(); ++i) {
        Advance();
    }
    ASSERT_TRUE(block->IsRemoved());
    EXPECT_EQ(enemy->Powers(), std::vector<int32_t>{12 + 4 + 3}) << "whatever the target";
    EXPECT_EQ(Live<EnemyFallingBlock::Fragment>().size(), 7u);
    EXPECT_EQ(Played(), std::vector<std::string>{"rock_break"});
    EXPECT_EQ(CountOnMap<ItemCoin::CoinEntity>(), 0u) << "no loot";
}

TEST_F(MovingBlocksTest, AFallingBlockPassesAnotherAndShattersOnTheGround) {
    EnemyFallingBlock* first = Put<EnemyFallingBlock>(u"EnemyFallingBlock", player_->GetX(), 40);
    Step(2);
    ASSERT_TRUE(first->IsFalling());
    // She walks away; a second block waits in the first one's way.
    player_->SetX(300);
    EnemyFallingBlock* second = Put<EnemyFallingBlock>(u"EnemyFallingBlock", first->GetX(), 96);
    for (int i = 0; i < 60 && !first->IsRemoved(); ++i) {
        Step();
    }
    ASSERT_TRUE(first->IsRemoved());
    EXPECT_FALSE(second->IsRemoved());
    EXPECT_FALSE(second->IsFalling());
    EXPECT_EQ(second->GetHp(), 999.0) << "blocks do not crush blocks";
    EXPECT_EQ(Live<EnemyFallingBlock::Fragment>().size(), 7u) << "the first shattered on landing";
}

TEST_F(MovingBlocksTest, ABlockHungFromTheCeilingFallsThroughItsOwnRockToTheGround) {
    // Its chip right under a ceiling of rows 0 and 1: 16 px above the chip's foot is rock.
    SetCells(10, {0, 1}, true);
    player_->SetX(168);
    EnemyFallingBlock* block = Put<EnemyFallingBlock>(u"EnemyFallingBlock", 168, 47);
    EXPECT_EQ(block->GetY(), 31) << "the ceiling's last pixel row";
    Step(2);
    ASSERT_TRUE(block->IsFalling());
    player_->SetX(300);
    double lowest = 0;
    for (int i = 0; i < 60 && !block->IsRemoved(); ++i) {
        Step();
        lowest = block->GetY();
    }
    EXPECT_TRUE(block->IsRemoved());
    EXPECT_GT(lowest, kGround - 40) << "it shattered on the ground, not in the ceiling";
}

TEST_F(MovingBlocksTest, ALiftWhoseFlagIsOnMovesFromTheStartOtherwiseStartMoveStartsIt) {
    const int32_t flag = CommonUse::GetGameFlagDef()->GetFlagID(u"LiftOn");
    GameFlags[static_cast<size_t>(flag)] = 1;
    EnemyFlyingBlock* early =
        Put<EnemyFlyingBlock>(u"EnemyFlyingBlock", 40, 40, LiftRow(u"LiftOn"));
    EXPECT_TRUE(early->IsMoving());
    GameFlags[static_cast<size_t>(flag)] = 0;
    EnemyFlyingBlock* idle =
        Put<EnemyFlyingBlock>(u"EnemyFlyingBlock", 200, 40, LiftRow(u"LiftOn"));
    EnemyFlyingBlock* unnamed = Put<EnemyFlyingBlock>(u"EnemyFlyingBlock", 260, 40);
    EXPECT_EQ(idle->GetY(), 24) << "16 px above its chip";
    Step(5);
    EXPECT_EQ(early->GetY(), 24 + 4 * EnemyFlyingBlock::kSpeed) << "after its one frame of opening";
    EXPECT_EQ(idle->GetY(), 24);
    EXPECT_EQ(unnamed->GetY(), 24);
    EXPECT_EQ(idle->GetSpriteGroup(), 0xC88);
    idle->ReceiveShortCommand(u"stop", ThreeTypesHolder());
    EXPECT_FALSE(idle->IsMoving());
    idle->ReceiveShortCommand(u"start_move", ThreeTypesHolder());
    Step();
    EXPECT_EQ(idle->GetY(), 24 + EnemyFlyingBlock::kSpeed);
}

TEST_F(MovingBlocksTest, ALiftTurnsOnItsChipsAndCarriesHerFourPixelsBelowItsPosition) {
    PutTurnChip(5, 7);
    PutTurnChip(5, 2);
    // Just above the lower chip, she standing on its top edge.
    EnemyFlyingBlock* lift = Put<EnemyFlyingBlock>(u"EnemyFlyingBlock", 88, 126);
    lift->StartMoving();
    player_->SetX(88);
    player_->SetY(110 + EnemyFlyingBlock::kRideOffset);
    Step(); // its opening
    std::vector<double> speeds;
    for (int i = 0; i < 40; ++i) {
        Step();
        speeds.push_back(lift->GetSpeed());
        // Her own fall follows a lift going down; the lift lifts her going up.
        if (i >= 1 && i <= 33) {
            EXPECT_EQ(player_->GetY(), lift->GetY() + EnemyFlyingBlock::kRideOffset) << i;
        }
    }
    // Into row 7 at y 112, then up into row 2 at y 46.
    EXPECT_EQ(speeds[0], -2.0);
    EXPECT_EQ(speeds[32], -2.0);
    EXPECT_EQ(speeds[33], 2.0);
    EXPECT_EQ(speeds.back(), 2.0);
}

TEST_F(MovingBlocksTest, OffTheMapALiftKeepsItsSpeed) {
    // Column -0.5 would truncate onto column 0, where the turn chip is.
    PutTurnChip(0, 2);
    EnemyFlyingBlock* lift = Put<EnemyFlyingBlock>(u"EnemyFlyingBlock", -8, 16);
    lift->SetIgnoreMovableArea(true);
    lift->StartMoving();
    player_->SetX(300);
    Step(20);
    EXPECT_EQ(lift->GetSpeed(), 2.0);
    EXPECT_EQ(lift->GetY(), 19 * 2.0);
}

} // namespace
