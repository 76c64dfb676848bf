// The slime: crawls, jumps at the heroine and thrusts a spike upward, as its battle commands
// choose. As a boss it stays after death and starts its defeat script on the player; as a still
// figure (wait mode) it cannot be hit and ignores its commands.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemySlime : public EnemyBase, public InstanceGenerator {
public:
    static constexpr int32_t kDefeatScriptFrame = 120;

    EnemySlime();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"スライム"; }

    const std::u16string& GetAction() const { return action_; }
    int32_t GetFrameCounter() const { return frameCounter_; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    bool IsBossMode() const { return bossMode_; }
    bool IsWaitMode() const { return waitMode_; }
    void SetBossMode(bool on) { bossMode_ = on; }
    void SetWaitMode(bool on) { waitMode_ = on; }
    // A new action, from its first frame.
    void SetAction(std::u16string_view action) {
        action_ = action;
        frameCounter_ = 0;
    }

private:
    // Faces the heroine (or away from her) and takes the speed in that direction.
    void Aim(double speed);
    void Crawl();
    void Jump();
    void Needle();
    void BackToWait();
    void StartDefeatScript();

    int32_t frameCounter_ = 0;
    int32_t stepCounter_ = 0;
    std::u16string action_;
    double vx_ = 0.0, vy_ = 0.0;
    bool bossMode_ = false;
    bool waitMode_ = false;
};
