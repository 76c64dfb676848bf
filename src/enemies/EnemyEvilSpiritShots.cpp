/*
 * Implements the spirit's projectiles and effects as map sprites, each driven by its own Update.
 * The curse flies straight toward a point above the heroine, wobbling on a sine wave, and poisons
 * the player when it hits. A GenerateThunder source adds one Thunder segment on its first frame.
 * Each segment then adds one more through Grow until a segment is blocked, which drops a
 * ThunderGround flash. Cancel takes the whole chain below a segment off the map.
 */
#include "enemies/EnemyEvilSpiritShots.h"

#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyPoisonWall.h"
#include "enemies/EnemyShot.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kAimAbove = 32.0;
constexpr double kWaveStep = 0.5235987756;
constexpr double kWaveHeight = 4.0;
constexpr double kLightStep = 0.3490658504;
constexpr double kSpin = 0.1745329252;
constexpr double kSegmentDepth = 0.0001;

// The first sprite hit takes power; marked where it landed whether or not it was taken.
int32_t SpiritPower() {
    return RowAttackPower(u"EnemyEvilSpirit", u"its thunder deals 0");
}

int32_t ImageWidth(const Sprite& sprite) {
    int w = 0, h = 0;
    const int32_t handle = sprite.GetImageHandle();
    // A width of 0 means there is no usable image: either there is no handle or the size query
    // failed.
    if (handle == -1 || GetGraphSize(handle, &w, &h) == -1) {
        return 0;
    }
    return w;
}

} // namespace

// ---- the curse ----

EnemyEvilSpirit::Curse::Curse() {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
}

void EnemyEvilSpirit::Curse::SetCaster(Sprite* spirit) {
    SetOwner(spirit);
    casterId_ = spirit ? spirit->GetId() : RefObjId{};
}

void EnemyEvilSpirit::Curse::InitOnStage() {
    double x = GetX(), y = GetY();
    if (PlayerHeroine) {
        GetHeroinePosition(*PlayerHeroine, x, y);
    }
    // Aims 32 above the heroine. With no heroine, x and y stay at the curse's own position, so
    // atan2(-32, 0) sends it toward negative y at speed 5.
    const double a = std::atan2(y - kAimAbove - GetY(), x - GetX());
    vx_ = std::cos(a) * kSpeed;
    vy_ = std::sin(a) * kSpeed;
    phase_ = 0.0;
    power_ = 0;
    MapBase* map = CurrentMap.Get();
    // The owner pointer is only read while its id is still on the map.
    if (map && !casterId_.IsNone() && map->ContainsSprite(casterId_, true)) {
        if (const auto* spirit = dynamic_cast<const EnemyBase*>(GetOwner());
            spirit && spirit->GetInfo()) {
            // Power is the caster's attackPower clamped to int32; in every other case it stays 0.
            power_ = ClampToInt32(spirit->GetInfo()->attackPower);
        }
    }
}

void EnemyEvilSpirit::Curse::Update() {
    AnimateLoop(u"呪い", counter_, 2);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_ + std::sin(phase_) * kWaveHeight);
    // Alpha swings between 150 and 250 as sin(phase_) runs from -1 to 1.
    SetAlpha(static_cast<uint8_t>(static_cast<int32_t>(std::sin(phase_) * 50.0 + 200.0)));
    phase_ += kWaveStep;
    ++alive_;
    // For its first 60 frames the curse stays on the map even when out of view.
    if (alive_ > kSafeFrames && IsOutOfView()) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    EnemyShot::RequestHeroineHitBy(*this);
}

void EnemyEvilSpirit::Curse::OnHit(const std::vector<Sprite*>& sprites,
                                   const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        // Only the first sprite takes damage. The poisoning and the hit mark follow even when that
        // sprite is not a Mover.
        target->OnDammaged(this, power_);
    }
    EnemyPoisonWall::PoisonPlayer();
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
}

void EnemyEvilSpirit::Curse::Cancel() {
    Effects::RemoveFromMapOnce(*this);
}

// ---- the glow ----

EnemyEvilSpirit::EnergyLight::EnergyLight() {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
}

void EnemyEvilSpirit::EnergyLight::Update() {
    // Alpha swings between 70 and 250. The glow turns by kSpin each frame until 魔力 ends, and then
    // it is removed.
    SetAlpha(static_cast<uint8_t>(static_cast<int32_t>(std::sin(phase_) * 90.0 + 160.0)));
    phase_ += kLightStep;
    if (Animate(u"魔力", counter_, 2, true)) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    SetAngle(GetAngle() + kSpin);
}

// ---- the lightning ----

EnemyEvilSpirit::GenerateThunder::GenerateThunder() {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
}

void EnemyEvilSpirit::GenerateThunder::Update() {
    SetImage(u"雷発生源", 0);
    SetAngle(GetAngle() + kSpin);
    // Only the first frame makes a segment, so each source hangs exactly one column.
    if (counter_ == 0) {
        if (MemPoolFactory* pools = CommonUse::GetMemPoolFactory()) {
            RefObj<Thunder> made = pools->New<Thunder>();
            Thunder* segment = made.Get();
            segment->SetX(GetX());
            segment->SetY(GetY());
            segment->AttachTo(this);
            segment->SetUpdateLayer(0);
            Effects::AddToMap(made.CopyAsBase<Sprite>());
        }
    }
    ++counter_;
    if (counter_ >= kLifeFrames) {
        Effects::RemoveFromMapOnce(*this);
    }
}

EnemyEvilSpirit::Thunder::Thunder() : power_(SpiritPower()) {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
    SetAngle(std::numbers::pi / 2.0);
    SetZ(kSegmentDepth);
}

void EnemyEvilSpirit::Thunder::AttachTo(Sprite* parent) {
    SetOwner(parent);
    grow_ = true;
}

void EnemyEvilSpirit::Thunder::Update() {
    // A growing segment that is blocked becomes the ground end. It clears its picture, leaves a
    // ThunderGround flash at its place and stops growing. On later frames it runs the normal
    // branch as kGrounded.
    if (state_ == kGrowing && IsBlockedHorizontally(0.0, true)) {
        SetImage(u"", 0);
        RefObj<ThunderGround> flash(new ThunderGround);
        flash.Get()->SetX(GetX());
        flash.Get()->SetY(GetY());
        flash.Get()->SetZ(GetZ());
        Effects::AddToMap(flash.CopyAsBase<Sprite>());
        state_ = kGrounded;
        return;
    }
    if (state_ == kCancelled) {
        AnimateLoop(u"雷(打ち消し)", counter_, 1);
        ++alive_;
        // The same as alive_ >= kLifeFrames: a cancelled segment lives out the rest of its 60
        // frames.
        if (alive_ > kLifeFrames - 1) {
            Effects::RemoveFromMapOnce(*this);
        }
        return;
    }
    AnimateLoop(u"雷", counter_, 1);
    SetAlpha(static_cast<uint8_t>(static_cast<int32_t>(std::sin(phase_) * 70.0 + 180.0)));
    phase_ += kWaveStep;
    ++alive_;
    if (alive_ >= kLifeFrames) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    EnemyShot::RequestHeroineHitBy(*this);
    // grow_ is set only by AttachTo and cleared by Grow, so each segment adds at most one segment
    // below it.
    if (state_ == kGrowing && grow_) {
        Grow();
    }
}

void EnemyEvilSpirit::Thunder::Grow() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools) {
        return;
    }
    RefObj<Thunder> made = pools->New<Thunder>();
    Thunder* below = made.Get();
    below->SetX(GetX());
    // The new y is counter_ times this segment's image width, plus this y, minus 1. When
    // ImageWidth returns 0, that is simply this y minus 1.
    below->SetY(counter_ * ImageWidth(*this) + GetY() - 1.0);
    below->AttachTo(this);
    below->SetUpdateLayer(0);
    Effects::AddToMap(made.CopyAsBase<Sprite>());
    // Recorded so that Cancel can walk the chain downward.
    next_ = below;
    grow_ = false;
}

void EnemyEvilSpirit::Thunder::OnHit(const std::vector<Sprite*>& sprites,
                                     const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    EnemyShot::StrikeFirst(*this, sprites, infos, power_);
}

void EnemyEvilSpirit::Thunder::Cancel() {
    // The chain below goes from the lowest up; every pointer into it is cleared, so that a later
    // cancel above never walks into places the pool may already have handed to another column.
    std::vector<Thunder*> chain;
    for (Thunder* s = next_; s; s = s->next_) {
        chain.push_back(s);
    }
    next_ = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->next_ = nullptr;
        Effects::RemoveFromMapOnce(**it);
    }
    counter_ = 0;
    state_ = kCancelled;
}

EnemyEvilSpirit::ThunderGround::ThunderGround() {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
}

void EnemyEvilSpirit::ThunderGround::Update() {
    AnimateLoop(u"雷地面", counter_, 1);
    ++frames_;
    // The ground flash is removed after 60 frames.
    if (frames_ >= 60) {
        Effects::RemoveFromMapOnce(*this);
    }
}
