/*
 * Implements the golem's four projectiles. A rock wall animates once. When its coming frame flag
 * is 1 or 2 it throws fragments, and on 2 it also asks for a hit check on the heroine. A thrown
 * rock flies under kFall gravity and bursts on a wall or solid, when it falls out of view below
 * its start, or when a weapon hits it. On striking the heroine it disappears without bursting.
 * Fragments are visual: they blink, fall and vanish on landing or leaving view. Needles fly
 * straight and vanish on any obstacle or after kLifeFrames. Every removal goes through
 * RemoveFromMapOnce.
 */
#include "enemies/EnemyGolemShots.h"

#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyShot.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>

namespace {

constexpr double kWallScale = 2.0;
constexpr int32_t kFragments = 4;
constexpr double kFall = 0.75;

// The attack power of the golem's row, read now.
int32_t GolemPower() {
    return RowAttackPower(u"EnemyGolem", u"its shots deal 0");
}

// The first sprite hit takes power; marked where it landed whether or not it was taken.
} // namespace

// Fragments start at the sprite's head part and are made with new, not taken from a pool.
void EnemyGolem::RockFragment::Burst(const Sprite& sprite) {
    double x = 0.0, y = 0.0;
    sprite.GetPartPosition(SpritePart::kHead, x, y);
    for (int32_t i = 0; i < kFragments; ++i) {
        RefObj<RockFragment> made(new RockFragment);
        RockFragment* fragment = made.Get();
        // A roll of 300 gives vx 1.0, and a vy roll of 350 gives -3.5; vy is never downward at the
        // start.
        fragment->vx = (GetRandomUpTo(400) - 200) / 100.0;
        fragment->vy = -GetRandomUpTo(700) / 100.0;
        fragment->SetX(x);
        fragment->SetY(y);
        fragment->SetZ(sprite.GetZ());
        fragment->SetDirection(sprite.GetDirection());
        Effects::AddToMap(made.CopyAsBase<Sprite>());
    }
}

// ---- the rock wall ----

EnemyGolem::RockWall::RockWall() : power_(GolemPower()) {
    SetCharacter(FindSpriteCharacter(u"golem"));
    SetScale(kWallScale);
    PlaySoundOnce(SETable.Get(u"rock"));
}

// One frame per image; the animation's end removes the wall.
void EnemyGolem::RockWall::Update() {
    if (Animate(u"壁", counter_, 1, true)) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    // The flag of the image the next frame shows: it bursts and hurts just before it.
    const int32_t next =
        GetCharacter() ? GetCharacter()->GetFrameFlag(u"壁", static_cast<uint32_t>(counter_)) : 255;
    if (next == 1 || next == 2) {
        RockFragment::Burst(*this);
    }
    if (next == 2) {
        EnemyShot::RequestHeroineHitBy(*this);
    }
}

void EnemyGolem::RockWall::OnHit(const std::vector<Sprite*>& sprites,
                                 const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (!sprites.empty() && !infos.empty()) {
        // The power was read when the wall was made, not at the hit.
        EnemyShot::StrikeFirst(*this, sprites, infos, power_);
    }
}

// ---- the thrown rock ----

EnemyGolem::RockShot::RockShot() : power_(GolemPower()) {
    SetCharacter(FindSpriteCharacter(u"golem"));
}

void EnemyGolem::RockShot::InitOnStage() {
    // Keeps the launch height so that only a rock that has fallen below it is removed for being
    // out of view.
    startY_ = GetY();
}

void EnemyGolem::RockShot::Update() {
    AnimateHold(u"岩石", counter_, 2);
    double x = GetX(), y = GetY();
    // Collision is tested before moving with this frame's speed, so the rock bursts short of the
    // surface.
    if (IsBlockedHorizontally(vx, true) || CastToSolid(vx, vy, x, y)) {
        RockFragment::Burst(*this);
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    SetX(GetX() + vx);
    SetY(GetY() + vy);
    // A rock thrown at vy -16 climbs for about 21 frames before it starts falling.
    vy += kFall;
    if (GetY() > startY_ && IsOutOfView()) {
        RockFragment::Burst(*this);
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    EnemyShot::RequestHeroineHitBy(*this);
}

void EnemyGolem::RockShot::OnHit(const std::vector<Sprite*>& sprites,
                                 const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    // A rock already removed this frame, such as one smashed by a weapon, strikes nobody.
    if (sprites.empty() || infos.empty() || IsRemoved()) {
        return;
    }
    EnemyShot::StrikeFirst(*this, sprites, infos, power_);
    Effects::RemoveFromMapOnce(*this);
}

bool EnemyGolem::RockShot::OnDammaged(Sprite*, int32_t) {
    // A second weapon in the same frame finds it already smashed.
    if (!IsRemoved()) {
        RockFragment::Burst(*this);
        Effects::RemoveFromMapOnce(*this);
    }
    return true;
}

// ---- the fragments ----

EnemyGolem::RockFragment::RockFragment() {
    SetCharacter(FindSpriteCharacter(u"golem"));
}

void EnemyGolem::RockFragment::Update() {
    SetImage(u"破片", 0);
    // Toggling visibility every frame makes the fragment blink.
    SetVisible(!IsVisible());
    if (IsBlockedHorizontally(vx, true)) {
        vx = 0.0;
    }
    double x = GetX(), y = GetY();
    // Landing is tested only while falling, so a rising fragment passes up through solids.
    if (vy > 0.0 && CastToSolid(vx, vy, x, y)) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    // The first update skips movement, so the fragment shows for one frame at the burst point.
    if (started_) {
        SetX(GetX() + vx);
        SetY(GetY() + vy);
        vy += kFall;
        if (IsOutOfView()) {
            Effects::RemoveFromMapOnce(*this);
            return;
        }
    }
    started_ = 1;
}

// ---- the stone needle ----

EnemyGolem::RockNeedle::RockNeedle() {
    SetCharacter(FindSpriteCharacter(u"golem"));
}

void EnemyGolem::RockNeedle::Update() {
    SetImage(u"石針", 0);
    const double ux = std::cos(GetAngle()), uy = std::sin(GetAngle());
    SetX(GetX() + ux * kSpeed);
    SetY(GetY() + uy * kSpeed);
    // The needle moves first and then tests from its new place; the pushed-back x is not used
    // afterwards.
    double pushedX = GetX(), x = GetX(), y = GetY();
    ++alive_;
    if (PushBackIfBlocked(ux, pushedX, true) || CastToSolid(ux, uy, x, y) ||
        alive_ >= kLifeFrames) {
        Effects::RemoveFromMapOnce(*this);
        return;
    }
    EnemyShot::RequestHeroineHitBy(*this);
}

void EnemyGolem::RockNeedle::OnHit(const std::vector<Sprite*>& sprites,
                                   const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    if (!sprites.empty() && !infos.empty()) {
        // Unlike the wall and the thrown rock, each needle hit reads the golem's power afresh.
        EnemyShot::StrikeFirst(*this, sprites, infos, GolemPower());
    }
}

// A cancelled needle just leaves the map, with no fragments or hit.
void EnemyGolem::RockNeedle::Cancel() {
    Effects::RemoveFromMapOnce(*this);
}
