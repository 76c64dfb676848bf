/*
 * A wall enemy whose picture index is the running floor minus one. Its hit points count blows
 * rather than power: TakeBlow takes one point for each blow from the right weapon, and every other
 * blow only flinches it. At zero it is marked dead without the usual experience or sound. Its
 * DeadStep then bursts it into pooled fragments from its parts, plays "rock_break" and asks
 * EnemyBase to drop the loot and remove it on that same frame.
 */
#include "enemies/BreakableBlock.h"

#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "framework/WeaponServices.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <array>
#include <utility>

namespace {

const AnimationUses kWalls(u"block", {u"壊せる壁"}, AnimationUses::kTouching);
const AnimationUses kFragments(u"block", {u"破片"});

constexpr int32_t kFlicker = 0x200;
constexpr double kFall = 0.75;
// Head, Body, Hip, Rhand, Rfoot, Lhand, Lfoot.
constexpr std::array<int32_t, 7> kFragmentParts = {0, 1, 6, 2, 4, 3, 5};

RefObj<InstanceGenerator> CreateBreakableBlock(RefObj<SendValue>) {
    auto* block = new BreakableBlock;
    // The block starts at x = kOffsetX before it is handed back to the generator.
    block->SetX(BreakableBlock::kOffsetX);
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(block));
}

void RegisterBreakableBlock() {
    InstanceGenerator::Register<BreakableBlock>(u"BreakableBlock", &CreateBreakableBlock);
}
const InstanceGenerator::Registrar registrar(&RegisterBreakableBlock);

} // namespace

BreakableBlock::BreakableBlockFragment::BreakableBlockFragment() {
    SetCharacter(FindSpriteCharacter(u"block"));
}

void BreakableBlock::BreakableBlockFragment::Update() {
    // An index past the pictures keeps none: a missing picture flies unseen.
    SetImage(animationName, static_cast<uint32_t>(imageIndex));
    SetX(GetX() + vx);
    SetY(GetY() + vy);
    // The fall grows by 0.75 each frame until the fragment leaves the view and is removed.
    vy += kFall;
    if (IsOutOfView()) {
        Effects::RemoveFromMap(*this);
    }
}

// Each floor has its own wall picture.
BreakableBlock::BreakableBlock() : BreakableBlock(u"壊せる壁", u"破片", RunningFloorNumber() - 1) {}

BreakableBlock::BreakableBlock(std::u16string imageName, std::u16string fragmentName,
                               int32_t imageIndex)
    : imageIndex_(imageIndex), imageName_(std::move(imageName)),
      fragmentName_(std::move(fragmentName)) {
    SetCharacter(FindSpriteCharacter(u"block"));
    SetUpdateLayer(2);
}

int32_t BreakableBlock::GetSpriteGroup() const {
    // Flicker is OR-ed onto whatever EnemyBase reports, so an unhittable state still carries it.
    return EnemyBase::GetSpriteGroup() | kFlicker;
}

bool BreakableBlock::OnDammaged(Sprite* attacker, int32_t) {
    // The power is ignored. A null attacker, or any weapon other than the hammer, still goes
    // through TakeBlow, but counts zero.
    return TakeBlow(attacker && IsHammerEntity(*attacker));
}

bool BreakableBlock::TakeBlow(bool counts) {
    if (!GetInfo()) {
        // Inactive without a row: nothing to lose.
        return true;
    }
    // A blow that does not count subtracts nothing but still flinches the block. For example, with
    // row hp 3, three hammer blows give 2, 1 and then 0, and the block is dead.
    SetHp(GetHp() - (counts ? 1.0 : 0.0));
    if (GetHp() <= 0.0) {
        SetHp(0.0);
        if (GetMode() != Dead) {
            // Unlike EnemyBase::OnDammaged, this gives no experience and plays no defeat sound.
            SetDefeatedQuietly();
        }
        DetachHpMeter();
    } else {
        // Blocks have no hit stun and are never knocked down.
        SetMode(Dammage);
    }
    // After DetachHpMeter the meter is gone, so on the killing blow this shows nothing.
    ShowHpMeter();
    // A blow re-enters its mode's first frame.
    SetMode(GetMode());
    return true;
}

void BreakableBlock::ShowWall() {
    // An index past the pictures (floor 0 asks for -1) keeps none: such a wall neither shows
    // nor blocks.
    SetImage(imageName_, static_cast<uint32_t>(imageIndex_));
}

void BreakableBlock::OpeningStep(bool, bool& done) {
    // The opening ends on its first frame.
    ShowWall();
    done = true;
}

void BreakableBlock::MoveStep(bool) {
    ShowWall();
}

void BreakableBlock::DeadStep(bool, bool& done, bool& removeAtOnce) {
    // 20 passes over 7 parts make up to 140 fragments. A fragment the pool cannot supply is
    // skipped.
    for (int32_t pass = 0; pass < kFragmentPasses; ++pass) {
        for (const int32_t part : kFragmentParts) {
            RefObj<BreakableBlockFragment> handle = Effects::TakeFromPool<BreakableBlockFragment>();
            BreakableBlockFragment* fragment = handle.Get();
            if (!fragment) {
                continue;
            }
            // A draw of 0 gives vx -3 and vy -4; a draw of 600 gives vx 3 and vy -10. Each
            // fragment therefore leaves upward and sideways.
            fragment->vx = (GetRandomUpTo(600) - 300) / 100.0;
            fragment->vy = (-GetRandomUpTo(600) - 400) / 100.0;
            fragment->imageIndex = imageIndex_;
            fragment->animationName = fragmentName_;
            double x = 0.0, y = 0.0;
            GetPartPosition(part, x, y);
            fragment->SetX(x);
            fragment->SetY(y);
            fragment->SetDirection(GetDirection());
            Effects::AddToMap(handle.CopyAsBase<Sprite>());
        }
    }
    PlaySoundOnce(SETable.Get(u"rock_break"));
    done = true;
    // Because removeAtOnce is true, EnemyBase drops the loot and removes the block on this frame,
    // so AfterDead is never entered.
    removeAtOnce = true;
}
