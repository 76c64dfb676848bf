/*
 * Draws an enemy's hit points as a gauge that follows the enemy. GetValues reads the enemy only
 * while its id is still on the current map and the meter is not ending. Update counts frames since
 * the last hit, hides the meter after kShowFrames, and follows the enemy each frame. Once ending,
 * it waits until the shown value has drained to the target and then removes itself from the map.
 */
#include "ui/EnemyHpMeter.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/EnemyServices.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/StatusMeter.h"

namespace {

const AnimationUses kAnimations(u"info", {u"敵hpメーター1", u"敵hpメーター2", u"敵hpメーター3"});

constexpr uint32_t kUnitsPerHitPoint = 100;
constexpr double kInFront = 0.001;

} // namespace

EnemyHpMeter::EnemyHpMeter(EnemyBase* enemy) : enemy_(enemy) {
    SetScale(2.0);
    SetCharacter(FindSpriteCharacter(u"info"));
    if (enemy_) {
        // The id is kept so presence can be checked through the map rather than through the
        // pointer.
        enemyId_ = EnemySprite(*enemy_).GetId();
    }
}

bool EnemyHpMeter::EnemyPresent() const {
    const MapBase* map = CurrentMap.Get();
    return enemy_ && !ending_ && map && map->ContainsSprite(enemyId_, true);
}

void EnemyHpMeter::GetValues(uint32_t& max, uint32_t& value) {
    max = GetMax();
    value = 0;
    if (EnemyPresent()) {
        // Both are MeterUnits results times 100. When the enemy is absent, the max stays as it was
        // and the value is 0, so the gauge drains.
        max = MeterUnits(EnemyMaxHitPoints(*enemy_)) * kUnitsPerHitPoint;
        value = MeterUnits(EnemyHitPoints(*enemy_)) * kUnitsPerHitPoint;
    }
    // Never shown yet: the first appearance starts full.
    if (showCounter_ == -1) {
        SetShown(max);
    }
}

void EnemyHpMeter::Update() {
    GeneralMeter::Update();
    if (!IsVisible()) {
        return;
    }
    // After the defeat the meter no longer follows the enemy and stays where it was.
    if (ending_) {
        if (GetShown() == GetValue()) {
            if (MapBase* map = CurrentMap.Get()) {
                map->RemoveSprite(this);
            }
            return;
        }
    } else if (!EnemyPresent()) {
        // The enemy left the map without being defeated: there is nothing more to show.
        enemy_ = nullptr;
        SetVisible(false);
        return;
    }
    // Hidden once kShowFrames frames have passed since the counter was last reset.
    if (showCounter_ >= kShowFrames) {
        SetVisible(false);
        return;
    }
    ++showCounter_;
    if (!ending_) {
        const Sprite& enemy = EnemySprite(*enemy_);
        SetX(enemy.GetX());
        SetY(enemy.GetY());
        // Slightly smaller z than the enemy's.
        SetZ(enemy.GetZ() - kInFront);
    }
}

void EnemyHpMeter::Draw(int32_t x, int32_t y, int32_t, int32_t, double, double, int32_t, int32_t,
                        int32_t) {
    // Only the projected position is used; the other drawing arguments are ignored.
    DrawAt(x, y);
}

void EnemyHpMeter::GetFramePictureName(std::u16string& name) {
    name = u"敵hpメーター3";
}

void EnemyHpMeter::GetBackgroundPictureName(std::u16string& name) {
    name = u"敵hpメーター1";
}

void EnemyHpMeter::GetGaugePictureName(std::u16string& name) {
    name = u"敵hpメーター2";
}

void EnemyHpMeter::GetGaugeOffset(int32_t& x, int32_t& y) {
    x = 9;
    y = 1;
}

void EnemyHpMeter::GetSpriteCharacter(SpriteCharacter*& character) {
    character = FindSpriteCharacter(u"info");
}
