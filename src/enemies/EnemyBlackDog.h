// The black dog: a large hound that leaps at the heroine, low or high, and breathes fire balls
// that roll along the ground, as its battle commands choose. As a boss (boss mode) it stays after
// death and starts its own defeat script; as a still figure (wait mode) it cannot be hit and only
// watches her.
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/EnemyShot.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyBlackDog : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kScale = 1.5;
    static constexpr double kFall = 2.25;
    static constexpr int32_t kDeathFrames = 8;
    static constexpr int32_t kBossDeathFrames = 30;
    static constexpr int32_t kDefeatScriptFrame = 120;

    // The fire ball: grows as it rolls, bursts on a hit, a wall or the edge of the view.
    class FireBreath : public EnemyShot {
    public:
        static constexpr double kStartScale = 0.25;
        static constexpr double kFullScale = 1.5;
        static constexpr double kGrowth = 0.05;
        static constexpr double kSpeed = 8.0;

        // The power of "EnemyBlackDog"'s row; plays "fire1".
        FireBreath();
        void Update() override;
        // The first sprite hit is hurt when it is a mover; the hit is marked even when refused.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        // Fire.
        int32_t GetAttribute() const override { return 1; }
        bool IsDying() const { return state_ == kEnding; }
    };

    EnemyBlackDog();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"ブラックドッグ"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    int32_t GetStepCounter() const { return stepCounter_; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    bool IsBossMode() const { return bossMode_; }
    bool IsWaitMode() const { return waitMode_; }
    void SetBossMode(bool on) { bossMode_ = on; }
    void SetWaitMode(bool on) { waitMode_ = on; }

private:
    void Jump(double speedX, double speedY);
    void FireAttack();
    void BackToWait();

    bool waitMode_ = false;
    bool bossMode_ = false;
    std::u16string action_ = u"Wait";
    int32_t actionCounter_ = 0;
    int32_t stepCounter_ = 0;
    double vx_ = 0.0, vy_ = 0.0;
};
