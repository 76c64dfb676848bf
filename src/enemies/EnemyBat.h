// The bat: hangs from the ceiling until its battle commands make it leave, then flies at the
// heroine in a wave, turning back when she gets behind it; it hurts by contact while flying.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyBat : public EnemyBase, public InstanceGenerator {
public:
    // It hangs from its position, this far above its generator's.
    static constexpr double kHangAbove = 16.0;
    static constexpr double kWaveHeight = 5.0;
    static constexpr double kTopSpeed = 4.0;

    EnemyBat();
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { NoOperation(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"コウモリ"; }

    const std::u16string& GetAction() const { return action_; }
    double GetVx() const { return vx_; }
    double GetWavePhase() const { return wavePhase_; }

private:
    void FlightStep();

    int32_t frameCounter_ = 0;
    std::u16string action_;
    double vx_ = 0.0;
    double wavePhase_ = 0.0;
    int32_t dammageCounter_ = 0;
};
