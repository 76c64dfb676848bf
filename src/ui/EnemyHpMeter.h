// The small hit-point gauge over an enemy: hidden until the enemy is hit, shown for 60 frames
// after each hit while it glides to the new value, and after the defeat drained to 0 where it
// stands and removed. It checks its enemy's id in the map every frame, so it never reads an
// enemy that has left the map.
#pragma once

#include "base/RefObj.h"
#include "ui/GeneralMeter.h"

#include <cstdint>

class EnemyBase;

class EnemyHpMeter : public GeneralMeter {
public:
    static constexpr int32_t kShowFrames = 60;

    explicit EnemyHpMeter(EnemyBase* enemy);

    // At the place the map projects it to, over the enemy.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    void Update() override;

    void GetFramePictureName(std::u16string& name) override;
    void GetBackgroundPictureName(std::u16string& name) override;
    void GetGaugePictureName(std::u16string& name) override;
    void GetGaugeOffset(int32_t& x, int32_t& y) override;
    // The enemy's hit points and maximum, times 100, while it is on the map; value 0 after its
    // defeat or when it has gone.
    void GetValues(uint32_t& max, uint32_t& value) override;
    void GetSpriteCharacter(SpriteCharacter*& character) override;

    // Written by the enemy: 0 on every hit; set at its defeat, after which the meter no longer
    // reads it.
    void ResetShowCounter() { showCounter_ = 0; }
    void SetEnding() { ending_ = true; }
    int32_t GetShowCounter() const { return showCounter_; }
    bool IsEnding() const { return ending_; }

private:
    // Whether the enemy may still be read.
    bool EnemyPresent() const;

    EnemyBase* enemy_;
    RefObjId enemyId_;
    int32_t showCounter_ = -1;
    bool ending_ = false;
};
