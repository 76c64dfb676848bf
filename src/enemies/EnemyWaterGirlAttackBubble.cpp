/*
 * Shared behaviour of both attack bubbles. The base class handles hitting, being hit, popping and
 * watching the girl, while each subclass moves the bubble and supplies its power through HitPower.
 * Popping is a state: StartPopping restarts counter_, and from then on each Update only runs
 * PopStep until the bubble removes itself.
 */
#include "enemies/EnemyWaterGirlAttackBubble.h"

#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyWaterGirl.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "world/EffectHitmark.h"

#include <cmath>
#include <optional>

namespace {

const AnimationUses kAnimations(u"krista", {u"攻撃用の泡", u"泡_弾ける"}, AnimationUses::kTouching);
constexpr double kScale = 2.0;
constexpr int32_t kFramesPerImage = 3;
constexpr int32_t kPopFramesPerImage = 2;

} // namespace

EnemyWaterGirlAttackBubble::EnemyWaterGirlAttackBubble() {
    SetCharacter(FindSpriteCharacter(u"krista"));
    SetScale(kScale);
}

int32_t EnemyWaterGirlAttackBubble::GirlPower() {
    const EnemyInfo* info = FindEnemyInfo(u"EnemyWaterGirl");
    // The power is read from the info table on each call; for example, attack power 7 gives
    // trunc(3.5) = 3.
    return info ? ClampToInt32(std::trunc(0.5 * info->attackPower)) : 0;
}

void EnemyWaterGirlAttackBubble::SetGirl(EnemyWaterGirl* girl) {
    girl_ = girl;
    // Her id is taken now, so she must already have one. A null girl records no id.
    girlId_ = girl ? girl->GetId() : RefObjId{};
}

bool EnemyWaterGirlAttackBubble::GirlsBubblesAlive() const {
    if (!girl_) {
        return true;
    }
    // A girl no longer on the map is not read through the pointer.
    const MapBase* map = CurrentMap.Get();
    // With no id recorded, the check reads her flag directly through the pointer.
    if (!girlId_.IsNone() && (!map || !map->ContainsSprite(girlId_, true))) {
        return false;
    }
    return girl_->AreBubblesAlive();
}

void EnemyWaterGirlAttackBubble::OnHit(const std::vector<Sprite*>& sprites,
                                       const std::vector<HitInfo>& infos,
                                       RefObj<SendValue> payload) {
    // The payload is not used.
    payload.Release();
    if (sprites.empty()) {
        return;
    }
    auto* target = dynamic_cast<Mover*>(sprites.front());
    // Only the first sprite counts; a refused hit leaves the bubble flying on.
    if (!target || !target->OnDammaged(this, HitPower())) {
        return;
    }
    if (!infos.empty()) {
        CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    }
    StartPopping();
}

bool EnemyWaterGirlAttackBubble::OnDammaged(Sprite*, int32_t) {
    StartPopping();
    PlaySoundOnce(SETable.Get(u"bubble"));
    // Returning true reports the blow as taken, whatever its power.
    return true;
}

void EnemyWaterGirlAttackBubble::StartPopping() {
    popping_ = true;
    // Restarting the counter makes the pop animation play from its start.
    counter_ = 0;
}

void EnemyWaterGirlAttackBubble::PopStep() {
    if (Animate(u"泡_弾ける", counter_, kPopFramesPerImage, true)) {
        RemoveFromMap();
    }
}

void EnemyWaterGirlAttackBubble::RequestHit(int32_t mask) {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, mask, true, std::nullopt,
                                 std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyWaterGirlAttackBubble::RemoveFromMap() {
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(this);
    }
}

void EnemyWaterGirlAttackBubble1::Launch(double angle, int32_t targetMask) {
    angle_ = angle;
    // For example, an angle of pi gives vx_ -4 and vy_ 0.
    vx_ = kSpeed * std::cos(angle);
    vy_ = kSpeed * std::sin(angle);
    targetMask_ = targetMask;
}

int32_t EnemyWaterGirlAttackBubble1::GetSpriteGroup() const {
    // A bubble aimed at the heroine also joins the enemy group.
    return targetMask_ == SpriteGroup::kHeroine ? SpriteGroup::kMover | SpriteGroup::kEnemy
                                                : SpriteGroup::kMover;
}

int32_t EnemyWaterGirlAttackBubble1::HitPower() const {
    return targetMask_ == SpriteGroup::kHeroine ? GirlPower() : kMemberPower;
}

void EnemyWaterGirlAttackBubble1::Update() {
    if (popping_) {
        PopStep();
        return;
    }
    AnimateLoop(u"攻撃用の泡", counter_, kFramesPerImage);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // Subtracting kRise each frame makes the bubble rise ever faster: vy_ starting at 0 goes to
    // -0.05, then -0.1.
    vy_ -= kRise;
    if (life_ > 0) {
        --life_;
    }
    // life_ stops at 0 after 150 frames. Before that, going out of view removes nothing; after it,
    // removal takes precedence over popping.
    if (life_ == 0 && IsOutOfView()) {
        RemoveFromMap();
    } else if (!GirlsBubblesAlive()) {
        StartPopping();
    } else {
        RequestHit(targetMask_);
    }
}

EnemyWaterGirlAttackBubble2::EnemyWaterGirlAttackBubble2() : power_(GirlPower()) {}

void EnemyWaterGirlAttackBubble2::Update() {
    if (popping_) {
        PopStep();
        return;
    }
    // Each finished pass of the animation uses up one of the five loops, and resetting the counter
    // starts the animation again.
    if (Animate(u"攻撃用の泡", counter_, kFramesPerImage, true)) {
        --loopsLeft_;
        counter_ = 0;
    }
    // The bubble hits only while loops remain, and pops at the end of its fifth pass.
    if (loopsLeft_ > 0 && GirlsBubblesAlive()) {
        RequestHit(SpriteGroup::kHeroine);
    } else {
        StartPopping();
    }
}
