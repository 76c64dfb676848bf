// The sacred armour: a glowing suit of armour that patrols with heavy steps, thrusts, slashes a
// shock wave along the ground and leaps onto the heroine. Every armour runs its defeat script
// when it falls; a still one (wait mode) stands unhittable for a scene and trembles on the
// short command "add_pressure".
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/EnemyShot.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemySacredArmor : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kStep = 8.0;
    static constexpr int32_t kStepPeriod = 20;
    static constexpr double kTremble = 4.0;
    static constexpr double kJumpGravity = 1.5;
    static constexpr double kJumpSpeedY = -15.0;
    static constexpr double kJumpFrames = 20.0;
    static constexpr int32_t kDammageFrames = 2;
    static constexpr int32_t kDeathFrames = 30;
    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr int32_t kActionableInScripts = 2048;

    // The slash's wave: runs along its line through walls until it leaves the view, hurting the
    // heroine on every frame it touches her.
    class Shockwave : public EnemyShot {
    public:
        static constexpr double kSpeed = 12.0;
        static constexpr double kJitter = 3.0;

        // The power of "EnemySacredArmor"'s row; plays "charge_attack".
        Shockwave();
        void Update() override;
        // The first sprite hit is hurt and the hit marked, taken or not; the wave flies on.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        // Light.
        int32_t GetAttribute() const override { return 16; }
    };

    EnemySacredArmor();
    // Reads "wait_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // Drawn twice: plainly, then added with a glow that swells and fades.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // Its strikes hurt with its attack power and are marked whether or not they were taken.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // It keeps acting while the player's scripts run (the group of GetSpriteGroupInScripts,
    // which calls this override and cannot be called from it).
    int32_t GetSpriteGroup() const override {
        return EnemyBase::GetSpriteGroup() | kActionableInScripts;
    }
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { StandbyImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"聖なる鎧"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    bool IsWaitMode() const { return waitMode_; }
    double GetGlowPhase() const { return glowPhase_; }
    // The add blend's parameter of the next drawn frame: 100 + trunc(100 sin(phase)).
    int32_t GlowParameter() const;
    int32_t GetStepCounter() const { return stepCounter_; }

private:
    void Patrol();
    void Thrust();
    void Slash();
    void Leap();
    void Land();
    void ThrustEffect(double angle);
    void BodyStrike();
    void BackToMove();

    std::u16string action_ = u"Move";
    int32_t actionCounter_ = 0;
    int32_t shakePhase_ = 0;
    double glowPhase_ = 0.0;
    double jumpSpeedX_ = 0.0, jumpSpeedY_ = 0.0, jumpGravity_ = 0.0;
    int32_t stepCounter_ = 0;
    bool waitMode_ = false;
};
