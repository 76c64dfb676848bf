// The berserker: a large armoured swordsman who walks at the heroine and lunges with a sword
// rush that slows as it goes. As a boss (boss mode) it stays after death and starts its own
// defeat script; as a still figure (wait mode) it cannot be hit and only stands.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyBerserker : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kScale = 1.5;
    static constexpr double kWalkSpeed = 4.0;
    static constexpr double kRushSpeed = 16.0;
    static constexpr double kRushBrake = 0.5;
    static constexpr int32_t kDeathFrames = 8;
    static constexpr int32_t kBossDeathFrames = 30;
    static constexpr int32_t kDefeatScriptFrame = 120;

    EnemyBerserker();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"バーサーカー"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    double GetRushSpeed() const { return rushSpeed_; }
    bool IsWaitMode() const { return waitMode_; }
    bool IsBossMode() const { return bossMode_; }

private:
    void Attack();

    int32_t actionCounter_ = 0;
    int32_t stepCounter_ = 0;
    bool waitMode_ = false;
    bool bossMode_ = false;
    std::u16string action_ = u"Wait";
    double rushSpeed_ = 0.0;
};
