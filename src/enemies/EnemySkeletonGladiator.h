// The gladiator: a skeleton fighter with a sword and one more action, a sweep that releases three
// shock waves from its left hand, straight ahead and 45 degrees up and down.
#pragma once

#include "enemies/EnemyShot.h"
#include "enemies/EnemySkeletonFighter.h"

class EnemySkeletonGladiator : public EnemySkeletonFighter {
public:
    // Flies straight, faster every frame, through walls, until it leaves the view or hits.
    class ShockWave : public EnemyShot {
    public:
        static constexpr double kDamageFactor = 0.5;
        static constexpr double kSpeedUp = 1.075;

        ShockWave();
        void Update() override;
        // Dark.
        int32_t GetAttribute() const override { return 32; }
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
    };

    static constexpr int32_t kWaveSpreadDegrees = 45;

    EnemySkeletonGladiator();

    void MoveStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"スケルトングラディエーター"; }

private:
    void Sweep();
    void Launch();
};
