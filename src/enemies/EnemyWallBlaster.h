// The wall blaster: a fire cannon set in a wall, floor or ceiling. It opens its mouth in a fixed
// rhythm and, while on screen, blasts a short burst of flame whose four tips burn the heroine.
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/HitAreaRig.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyWallBlaster : public EnemyBase, public InstanceGenerator {
public:
    static constexpr int32_t kMouthFrames = 6;
    static constexpr int32_t kDeathFrames = 8;

    // One burst of flame: it stays where it was lit, burns through its tips only on flagged
    // images and is gone after one pass of its animation. Weapons cannot put it out.
    class BlastFire : public Mover {
    public:
        // Plays "fire2".
        explicit BlastFire(int32_t power);
        void Update() override;
        // Fire.
        int32_t GetAttribute() const override { return 1; }
        int32_t GetPower() const { return power_; }
        const HitAreaRig& GetTips() const { return tips_; }

    private:
        int32_t counter_ = 0;
        HitAreaRig tips_;
        int32_t power_ = 0;
    };

    EnemyWallBlaster() = default;
    // Reads "direction": right, down, left or up.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override { StepDoneAtOnce(first, done); }
    void DownStep(bool first) override { NoOperation(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    int32_t GetCounter() const { return counter_; }

private:
    int32_t counter_ = 0;
    int32_t stepCounter_ = 0;
};
