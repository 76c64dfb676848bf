/*
 * Runs a lift block. The registered generator starts it when its row names a check flag that is
 * on, and a "start_move" short command starts it too. Each MoveStep shows the block; while moving,
 * it adds vy_ to its height and reverses vy_ when its position enters a cell that holds the named
 * turn chip. CarryRider then runs whether it moves or not and snaps the heroine onto its top when
 * her rectangles meet it. Its sprite group adds the lift groups to the base's, and its DeadStep
 * never sets done, so it stays.
 */
#include "enemies/EnemyFlyingBlock.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/FacilityDoorBase.h"

#include <cmath>

namespace {

const AnimationUses kBlock(u"block", {u"ブロック"}, AnimationUses::kTouching);

// ActionableInCommandMode|Ridable.
constexpr int32_t kLiftGroups = 0xC00;
constexpr int32_t kPlacementLayer = 4;
const char16_t* const kTurnChipName = u"ブロックターン位置";

RefObj<InstanceGenerator> CreateFlyingBlock(RefObj<SendValue> value) {
    auto* block = new EnemyFlyingBlock;
    block->SetY(EnemyFlyingBlock::kOffsetY);
    // A row without a flag name starts idle; a name the flag table lacks ends the game, as for
    // every facility that reads one.
    auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get());
    // FindParam is checked first, so a row without the parameter never reaches IsCheckFlagOn.
    if (info && FindParam(info->params, u"check_flag_name") && Facilities::IsCheckFlagOn(value)) {
        block->StartMoving();
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(block));
}

void RegisterFlyingBlock() {
    InstanceGenerator::Register<EnemyFlyingBlock>(u"EnemyFlyingBlock", &CreateFlyingBlock);
}
const InstanceGenerator::Registrar registrar(&RegisterFlyingBlock);

} // namespace

// Floor 1 picks picture 0, the same numbering as the falling block.
EnemyFlyingBlock::EnemyFlyingBlock() : imageIndex_(RunningFloorNumber() - 1) {
    SetCharacter(FindSpriteCharacter(u"block"));
    SetZ(kDepth);
}

int32_t EnemyFlyingBlock::GetSpriteGroup() const {
    // The lift bits are ORed in, so the base's groups are kept.
    return EnemyBase::GetSpriteGroup() | kLiftGroups;
}

void EnemyFlyingBlock::StartMoving() {
    moving_ = true;
    // Speed starts at +kSpeed; calling it again while moving resets a reversed speed to this sign.
    vy_ = kSpeed;
}

void EnemyFlyingBlock::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    // Any other command is ignored, and the parameter is never read.
    if (command == u"start_move") {
        StartMoving();
    }
}

void EnemyFlyingBlock::ShowBlock() {
    SetImage(u"ブロック", static_cast<uint32_t>(imageIndex_));
}

void EnemyFlyingBlock::OpeningStep(bool, bool& done) {
    ShowBlock();
    done = true;
}

void EnemyFlyingBlock::DammageStep(bool, bool& done) {
    ShowBlock();
    done = true;
}

void EnemyFlyingBlock::DeadStep(bool, bool&, bool&) {
    ShowBlock();
}

// With chip size 16, a position of (40, 70) reads cell column 2, row 4 of the placement layer.
bool EnemyFlyingBlock::IsOnTurnChip() const {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return false;
    }
    const MapData& data = map->GetMapData();
    const int32_t size = data.GetChipSize();
    const double x = GetX(), y = GetY();
    // Truncation would fold the cells left of and above the map onto its first column and row.
    if (size <= 0 || !(x >= 0.0) || !(y >= 0.0) || x >= static_cast<double>(data.width) * size ||
        y >= static_cast<double>(data.height) * size) {
        return false;
    }
    const ChipPosition turn = data.GetNamedChip(kTurnChipName);
    const BitmapChipIndex* cell = data.GetCell(kPlacementLayer, static_cast<int32_t>(x) / size,
                                               static_cast<int32_t>(y) / size);
    // A turn column of -1 means the map names no such chip; the cell must be present and match
    // both its sheet column and row.
    return turn.first != -1 && cell && cell->present && cell->column == turn.first &&
           cell->row == turn.second;
}

void EnemyFlyingBlock::MoveStep(bool) {
    ShowBlock();
    if (moving_) {
        SetY(GetY() + vy_);
        // Reversal is tested after the move, so the block enters the turn cell by up to 2 and
        // leaves it on the next frame.
        if (IsOnTurnChip()) {
            vy_ = -vy_;
        }
    }
    CarryRider();
}

// Only her height is set; her x is left alone, and nothing is done when no heroine exists.
void EnemyFlyingBlock::CarryRider() {
    Heroine* player = PlayerHeroine;
    if (!player) {
        return;
    }
    Sprite& her = HeroineSprite(*player);
    // While the block is higher only her feet (her third rectangle) count.
    const HitSwitches switches =
        GetY() >= her.GetY() ? HitSwitches{1, 1, 1, 1} : HitSwitches{0, 0, 1, 0};
    if (HitChecker::Intersect(this, &her, kHitAttackRects, kHitAttackRects, her.GetSpriteGroup(),
                              nullptr, std::nullopt, switches, 1.0)) {
        // She is placed kRideOffset below the block's position, whichever way the block is moving.
        her.SetY(GetY() + kRideOffset);
    }
}
