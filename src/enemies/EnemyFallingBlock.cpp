/*
 * Drops a ceiling block on the heroine. The registered generator makes a block offset above its
 * generator point. Each frame MoveStep first waits for IsHeroineUnder, then falls with speed
 * growing by kFall, asking the hit checker to test its attack rectangles against the crush mask.
 * AttackTarget hurts the first target that is not another falling block and shatters it. Reaching
 * a surface at or below its starting height also shatters it. Shatter takes the block off the map,
 * throws a pooled fragment from each listed body part and plays the rock-break sound.
 */
#include "enemies/EnemyFallingBlock.h"

#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyNeedle.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <array>
#include <numbers>

namespace {

const AnimationUses kBlock(u"block", {u"ブロック"}, AnimationUses::kTouching);
const AnimationUses kFragment(u"block", {u"破片"});

// Heroine|Enemy.
constexpr int32_t kCrushMask = 129;
// Added to vy_ after each falling move, so from rest the block moves 0, 0.75, 1.5, 2.25: 4.5 in
// its first four falling frames.
constexpr double kFall = 0.75;
// Head, Body, Hip, Rhand, Lhand, Rfoot, Lfoot.
constexpr std::array<int32_t, 7> kFragmentParts = {0, 1, 6, 2, 3, 4, 5};

// The generator's value is not read; the block only gets its vertical offset.
RefObj<InstanceGenerator> CreateFallingBlock(RefObj<SendValue>) {
    auto* block = new EnemyFallingBlock;
    block->SetY(EnemyFallingBlock::kOffsetY);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(block));
}

void RegisterFallingBlock() {
    InstanceGenerator::Register<EnemyFallingBlock>(u"EnemyFallingBlock", &CreateFallingBlock);
}
// Constructing this namespace-scope object hands RegisterFallingBlock to the registrar.
const InstanceGenerator::Registrar registrar(&RegisterFallingBlock);

struct Box {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// False when the sprite has no image (handle -1) or GetGraphSize reports -1; w and h mean nothing
// then.
bool PictureSize(const Sprite& sprite, int32_t& w, int32_t& h) {
    const int32_t handle = sprite.GetImageHandle();
    return handle != -1 && GetGraphSize(handle, &w, &h) != -1;
}

} // namespace

// Runs before each move, so every fragment keeps showing the floor picture copied from its block
// in Shatter.
void EnemyFallingBlock::Fragment::PreMove() {
    SetImage(u"破片", static_cast<uint32_t>(imageIndex));
}

// Floor 1 picks picture 0, floor 2 picture 1, and so on.
EnemyFallingBlock::EnemyFallingBlock() : imageIndex_(RunningFloorNumber() - 1) {
    SetCharacter(FindSpriteCharacter(u"block"));
    SetZ(kDepth);
}

void EnemyFallingBlock::ShowBlock() {
    SetImage(u"ブロック", static_cast<uint32_t>(imageIndex_));
}

// Finishes at once, only redrawing the block.
void EnemyFallingBlock::OpeningStep(bool, bool& done) {
    ShowBlock();
    done = true;
}

// A hit finishes at once and leaves the block as it was.
void EnemyFallingBlock::DammageStep(bool, bool& done) {
    ShowBlock();
    done = true;
}

void EnemyFallingBlock::DownStep(bool) {
    ShowBlock();
}

// False with no heroine, when she is not strictly below the block's position, when no ground has
// been found, or when either picture size is unknown.
bool EnemyFallingBlock::IsHeroineUnder() {
    Heroine* player = PlayerHeroine;
    if (!player) {
        return false;
    }
    double hx = 0.0, hy = 0.0;
    GetHeroinePosition(*player, hx, hy);
    if (!(hy > GetY())) {
        return false;
    }
    // Cast once and cached; 0.0 stands for not found yet, so a cast that hits nothing within
    // kGroundReach is tried again on the next call.
    if (groundY_ == 0.0) {
        double x = 0.0, y = 0.0;
        if (CastToSolid(0.0, kGroundReach, x, y)) {
            groundY_ = y;
        }
    }
    int32_t w = 0, h = 0, hw = 0, hh = 0;
    if (groundY_ == 0.0 || !PictureSize(*this, w, h) ||
        !PictureSize(HeroineMover(*player), hw, hh)) {
        return false;
    }
    // The picture's centre lies at the position moved by the origin.
    const double cx = GetX() + GetOriginX(), cy = GetY() + GetOriginY();
    // For a 32-wide block centred at x 100, the box spans 84 to 116, and the inset of 16 narrows
    // both bounds to 100. Her box must then cover x 100 itself. Vertically, her bottom must reach
    // the block's top and her top must lie at or above the ground.
    const Box block{cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0};
    const Box her{hx - hw / 2.0, hy - hh / 2.0, hx + hw / 2.0, hy + hh / 2.0};
    return block.left + kTriggerInset <= her.right && block.right - kTriggerInset >= her.left &&
           block.top <= her.bottom && her.top <= groundY_;
}

void EnemyFallingBlock::MoveStep(bool) {
    ShowBlock();
    // State 0 hangs and only watches for her; the first frame she is under, speed resets and the
    // start height is kept for the landing test.
    if (fallState_ == 0) {
        if (IsHeroineUnder()) {
            fallState_ = 1;
            vy_ = 0.0;
            fallStartY_ = GetY();
        }
        return;
    }
    // Moving before adding kFall is why the first falling frame does not move at all.
    SetY(GetY() + vy_);
    vy_ += kFall;
    // A block hung from its chip has its position inside the ceiling: the rock it leaves lifts
    // to a surface above where it began and is no ground to land on.
    double x = 0.0, y = 0.0;
    // The cast looks ahead by the speed the next frame will use, so the block shatters before it
    // would sink into the surface.
    if (CastToSolid(0.0, vy_, x, y) && y >= fallStartY_) {
        Shatter();
        return;
    }
    // Crushing is only requested while falling; with no checker this frame simply crushes nothing.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, kCrushMask, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

// Skipping other falling blocks keeps two blocks that fall side by side from shattering each
// other.
void EnemyFallingBlock::AttackTarget(Mover* target, const HitInfo& info) {
    if (dynamic_cast<EnemyFallingBlock*>(target)) {
        return;
    }
    target->OnDammaged(this, EnemyNeedle::PiercingPower(GetInfo()));
    CommonUse::SpawnHitmark(info.x, info.y, info.z);
    Shatter();
}

// Removal comes first; the fragments are then placed from the block's part positions, which are
// still readable.
void EnemyFallingBlock::Shatter() {
    Effects::RemoveFromMap(*this);
    for (const int32_t part : kFragmentParts) {
        RefObj<Fragment> handle = Effects::TakeFromPool<Fragment>();
        Fragment* fragment = handle.Get();
        // An exhausted pool skips that part, so fewer than seven fragments can fly.
        if (!fragment) {
            continue;
        }
        double x = 0.0, y = 0.0;
        GetPartPosition(part, x, y);
        fragment->SetX(x);
        fragment->SetY(y);
        fragment->SetAngle(GetRandomUpTo(359) * std::numbers::pi / 180.0);
        // A roll of 200 gives vx -2.0. For vy, a roll of 100 gives -7.0, so every fragment starts
        // upward by at least 6.
        const double vx = (GetRandomUpTo(800) - 400) / 100.0;
        const double vy = (-GetRandomUpTo(400) - 600) / 100.0;
        fragment->SetVelocity(vx, vy);
        // The fragment draws from the block's character so its picture matches the block's sheet.
        fragment->SetCharacter(GetCharacter());
        fragment->imageIndex = imageIndex_;
        fragment->SetAnimation(u"破片");
        Effects::AddToMap(handle.CopyAsBase<Sprite>());
    }
    PlaySoundOnce(SETable.Get(u"rock_break"));
}
