/*
 * Shared shot behaviour. The constructor fixes damage_ from the owner's row times factor, and
 * RequestHeroineHitBy files a first-hit request against the heroine group. Hit answers are handled
 * by StrikeFirst, which marks any hit, or by HurtFirst, which marks only a hit the target took.
 * BallisticStep moves a thrown shot under a constant fall each frame until it meets ground or
 * drops below the map.
 */
#include "enemies/EnemyShot.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

namespace {

constexpr double kFall = 0.75;

} // namespace

EnemyShot::EnemyShot(const char16_t* character, const std::u16string& ownerClass, double factor) {
    SetCharacter(FindSpriteCharacter(character));
    if (const EnemyInfo* info = FindEnemyInfo(ownerClass)) {
        // The product is kept in int32 range; attack power 30 with factor 0.5 gives 15.
        damage_ = ClampToInt32(info->attackPower * factor);
    } else {
        LogError(u"EnemyShot  \"敵情報\" has no row for \"%s\"; the shot deals 0",
                 ownerClass.c_str());
    }
}

void EnemyShot::Cancel() {
    RemoveFromMap();
}

void EnemyShot::RemoveFromMap() {
    Effects::RemoveFromMap(*this);
}

void EnemyShot::StartEnding() {
    // Zeroing the counter lets the ending state count its frames from the start.
    state_ = kEnding;
    frameCounter_ = 0;
}

void EnemyShot::RequestHeroineHitBy(Sprite& shot) {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(&shot, kHitAttackRects, kHitAttackRects, SpriteGroup::kHeroine,
                                 true, std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyShot::StrikeFirst(Sprite& shot, const std::vector<Sprite*>& sprites,
                            const std::vector<HitInfo>& infos, int32_t power) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    // A non-mover target takes no damage, but the hit is still marked.
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        target->OnDammaged(&shot, power);
    }
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
}

void EnemyShot::RequestHeroineHit() {
    RequestHeroineHitBy(*this);
}

bool EnemyShot::HurtFirst(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos) {
    if (sprites.empty() || infos.empty()) {
        return false;
    }
    auto* target = dynamic_cast<Mover*>(sprites.front());
    // A declined hit returns false with no mark, so callers can tell a hit that was taken.
    if (!target || !target->OnDammaged(this, damage_)) {
        return false;
    }
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    return true;
}

EnemyShot::Flight EnemyShot::BallisticStep() {
    // When blocked, only this frame's horizontal step is dropped. vx_ is kept, so the shot moves
    // on once it is clear.
    const double step = IsBlockedHorizontally(vx_, false) ? 0.0 : vx_;
    double x = GetX(), y = GetY();
    if (CastToSolid(step, vy_, x, y)) {
        SetX(x);
        SetY(y);
        return Flight::kLanded;
    }
    SetX(GetX() + step);
    SetY(GetY() + vy_);
    // Gravity is applied after the move: from vy 0 the shot falls 0, then 0.75, then 1.5 pixels.
    vy_ += kFall;
    // Nothing below the map stops it: it would fall for good.
    const MapBase* map = CurrentMap.Get();
    // With no current map this check never removes the shot.
    if (map && GetY() > map->GetMapData().pixelHeight) {
        RemoveFromMap();
        return Flight::kGone;
    }
    return Flight::kInAir;
}
