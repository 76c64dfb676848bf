// The super zombie: a zombie that walks twice as fast and, after every hit that ends in a flinch,
// stops to spit poison at the heroine.
#pragma once

#include "enemies/EnemyShot.h"
#include "enemies/EnemyZombie.h"

class EnemySuperZombie : public EnemyZombie {
public:
    // Spat from the mouth: it flies head first, and splashes where it lands or hits.
    class PoisonShot : public EnemyShot {
    public:
        static constexpr double kDamageFactor = 0.5;

        PoisonShot();
        void Update() override;
        // Dark.
        int32_t GetAttribute() const override { return 32; }
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
    };

    static constexpr double kSpitVx = 8.0;
    static constexpr double kSpitVy = -4.0;

    EnemySuperZombie();

    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;

    bool IsSpitting() const { return spitting_; }

private:
    void Spit();
    void Launch();

    bool spitting_ = false;
};
