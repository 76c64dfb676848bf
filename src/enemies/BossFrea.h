// Frea, the fire boss: she hovers, flies at and away from the heroine, rises, and burns her with
// claws, a fire rain, a fire storm and a fire breath as her battle commands choose. Defeated, she
// stays and runs her defeat script on herself; a still figure (wait mode) hovers and never fights.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class BossFrea : public EnemyBase, public InstanceGenerator {
public:
    class FireClaw;
    class FireBreath;
    class FireBreathGround;
    class FireRain;
    class FireRainGround;

    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr double kHoverStep = 0.0872664626;

    BossFrea();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"フレア"; }

    const std::u16string& GetAction() const { return action_; }
    // Starts an action from its first frame, as the battle commands would.
    void StartAction(const std::u16string& action) {
        action_ = action;
        counter_ = 0;
    }
    int32_t GetCounter() const { return counter_; }
    double GetHoverPhase() const { return hoverPhase_; }
    double GetFlightVx() const { return flightVx_; }
    double GetFlightVy() const { return flightVy_; }
    bool IsWaitMode() const { return waitMode_; }
    bool IsBossMode() const { return bossMode_; }
    void SetWaitMode(bool on) { waitMode_ = on; }

private:
    void Hover();
    void BackToStand();
    void Fly(double sign);
    void Rise();
    void Claw(double scale);
    void Flames(const char16_t* animation, bool storm);
    void Breath();

    int32_t counter_ = 0;
    std::u16string action_;
    double hoverPhase_ = 0.0;
    double flightVx_ = 0.0, flightVy_ = 0.0;
    int32_t stepCounter_ = 0;
    bool waitMode_ = false;
    bool bossMode_ = false;
};
