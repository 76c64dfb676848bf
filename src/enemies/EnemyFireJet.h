// A flickering jet of fire that burns by contact until a water balloon's splash puts it out; it
// then shrinks away. No other attack touches it.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>

class EnemyFireJet : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kShrinkPerFrame = 0.05;

    EnemyFireJet();

    // Only a splash counts: it puts the jet out.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    // Fire.
    int32_t GetAttribute() const override { return 1; }

    // Waits 1 to 9 frames, so neighbouring jets burn out of step.
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override { StepDoneAtOnce(first, done); }
    void DownStep(bool first) override { NoOperation(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    bool IsPutOut() const { return putOut_; }
    int32_t GetOpeningDelay() const { return openingDelay_; }

private:
    int32_t frameCounter_ = 0;
    int32_t animationCounter_ = 0;
    int32_t openingDelay_ = 0;
    bool putOut_ = false;
};
