/*
 * Runs a slime that waits hittable until the heroine comes within kWakeDistance or strikes it,
 * then fights as an EnemySlime. Each DammageStep call spends one point of the split budget through
 * SplitOff while the budget is at least 1. SplitOff builds a pooled copy that starts already
 * attacking, at the same spot, kSplitShrink smaller, and carries the parent's reduced budget. The
 * global LivingJamCount is set to 1 by Create, raised by each split and lowered on death. The jam
 * whose death takes the count from 1 drops ItemMysteryLiquid.
 */
#include "enemies/EnemyLivingJam.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "framework/MemPoolFactory.h"

#include <cmath>

// Shared tally of jams on the map: Create sets it, SplitOff adds one, DeadStep subtracts one.
int32_t LivingJamCount = 0;

namespace {

void RegisterLivingJam() {
    InstanceGenerator::Register<EnemyLivingJam>(u"EnemyLivingJam", &EnemyLivingJam::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterLivingJam);

const AnimationUses kShown(u"living_jam", {u"移動", u"飛び攻撃_着地", u"ダウン"});
const AnimationUses kTouching(u"living_jam", {u"飛び攻撃", u"上攻撃"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyLivingJam",
                             {u"Wait", u"Move", u"RandomMove", u"JumpAttackHigh", u"JumpAttackLow",
                              u"Landing", u"NeedleAttack", u"Dammage"});

constexpr int32_t kDammageFrames = 4;
constexpr int32_t kDeathFrames = 8;

} // namespace

EnemyLivingJam::EnemyLivingJam() {
    SetCharacter(FindSpriteCharacter(u"living_jam"));
}

RefObj<InstanceGenerator> EnemyLivingJam::Create(RefObj<SendValue>) {
    // Assigned, not incremented, so each created jam restarts the tally at one.
    LivingJamCount = 1;
    auto* jam = new EnemyLivingJam;
    jam->SetWaitMode(true);
    jam->isOriginal_ = true;
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(jam));
}

void EnemyLivingJam::OpeningStep(bool, bool& done) {
    // It stays hittable while it waits.
    SetImage(u"移動", 0);
    done = true;
}

void EnemyLivingJam::Wake() {
    SetWaitMode(false);
    // A pending action is kept; only an idle jam gets the low leap.
    if (GetAction().empty()) {
        // It leaps at her.
        SetAction(u"JumpAttackLow");
    }
}

void EnemyLivingJam::MoveStep(bool first) {
    SetHittable(true);
    if (IsWaitMode()) {
        double x = 0.0, y = 0.0;
        HeroinePosition(x, y);
        // Straight-line distance with a strict test: the heroine 120 across and 160 down is
        // exactly 200 away, so the jam keeps waiting.
        if (std::hypot(x - GetX(), y - GetY()) < kWakeDistance) {
            Wake();
        }
    }
    EnemySlime::MoveStep(first);
}

void EnemyLivingJam::DammageStep(bool first, bool& done) {
    // A hit also wakes a waiting jam, so it answers blows from beyond the wake distance.
    if (IsWaitMode()) {
        Wake();
    }
    done = HoldImageStep(first, u"ダウン", jamCounter_, kDammageFrames);
    // One split a frame of the hit reaction while the budget lasts.
    if (splitsLeft_ >= 1) {
        SplitOff();
    }
}

void EnemyLivingJam::SplitOff() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    // Without both services nothing happens and the budget is kept.
    if (!pools || !map) {
        LogError(u"EnemyLivingJam::SplitOff  no pools or no map: the jam does not split");
        return;
    }
    // Decrementing first gives parent and child the same reduced budget: from 5, both end up with
    // 4.
    --splitsLeft_;
    RefObj<EnemyLivingJam> jam = pools->New<EnemyLivingJam>();
    EnemyLivingJam* j = jam.Get();
    j->splitsLeft_ = splitsLeft_;
    j->isOriginal_ = false;
    // The split skips waiting and leaps at once.
    j->SetWaitMode(false);
    j->SetMode(Move);
    j->SetAction(u"JumpAttackHigh");
    j->SetX(GetX());
    j->SetY(GetY());
    j->SetZ(GetZ());
    // Each generation shrinks by kSplitShrink; a parent at scale 1.0 makes a child at 0.925.
    j->SetScale(GetScale() - kSplitShrink);
    map->AddSprite(jam.CopyAsBase<Sprite>());
    ++LivingJamCount;
}

void EnemyLivingJam::DownStep(bool first) {
    if (first) {
        // Until its next free step.
        SetHittable(false);
    }
    SetImage(u"ダウン", 0);
}

void EnemyLivingJam::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        // A before-value of 1 means this jam was the last one counted.
        const int32_t before = LivingJamCount;
        --LivingJamCount;
        // The last jam of the map leaves the liquid.
        if (before == 1) {
            CommonUse::DropItem(*this, MakeOwnedItem(u"ItemMysteryLiquid"));
        }
    }
    SetImage(u"ダウン", 0);
    // The blink's end both finishes the death and removes the sprite.
    done = removeAtOnce = BlinkingDeathStep(first, jamCounter_, kDeathFrames);
}
