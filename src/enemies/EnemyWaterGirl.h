// The water girl, Krista's boss form: she walks, charges, leaps and throws bubbles inside a
// stream of small bubbles, and cannot be hurt while she walks or at the end of her charges.
// Created with "mode" "battle" she fights once her first stand loop ends; otherwise she stands
// unhittable for the story.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyWaterGirl : public EnemyBase, public InstanceGenerator {
public:
    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr double kWalkSpeed = 5.0;
    static constexpr double kChargeSpeed = 6.0;
    static constexpr double kChargeGain = 0.4;
    static constexpr double kChargeBrake = 0.9;
    static constexpr double kLeapSpeedX = 8.0;
    static constexpr double kLeapSpeedY = -10.0;
    static constexpr double kLeapFall = 1.0;
    static constexpr double kDownFall = 0.75;

    EnemyWaterGirl();
    // Reads "mode": "battle" fights, anything else stands for the story.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // She keeps acting while the player's scripts run.
    int32_t GetSpriteGroup() const override { return EnemyBase::GetSpriteGroup() | 0x800; }
    // Refused, with no effect at all, while guarded.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"クリスタ"; }

    bool AreBubblesAlive() const { return bubblesAlive_; }
    bool IsGuarded() const { return guarded_; }
    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    void SetSpeeds(double vx, double vy) {
        vx_ = vx;
        vy_ = vy;
    }

private:
    // The flag byte of the shown image of the action's animation (two frames an image).
    int32_t Flag(const char16_t* animation) const;
    // x moves by the speed; a wall pushes her back and stops her.
    void BlockedMoving();
    // Speed toward the heroine (away when negative) after facing her.
    void SpeedTowardHeroine(double speed);
    void Walk(double speed);
    void ThrowBubbles();
    void Charge();
    void Leap();
    void Landing();
    void Downed();
    void LeaveStandingBubble();
    void RequestHeroineHit();

    int32_t actionCounter_ = 0;
    std::u16string action_;
    double vx_ = 0.0, vy_ = 0.0;
    bool bubblesAlive_ = true;
    int32_t stepCounter_ = 0;
    bool guarded_ = false;
};
