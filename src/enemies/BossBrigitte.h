// Brigitte as a boss: she shows the party member's character, holds the same wand and throws the
// same fire balls, at the heroine. Her battle commands choose every frame among standing,
// running, fire-ball attacks and jumps. Touching her does no harm; once defeated she makes the
// heroine run the defeat script.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class BossBrigitte : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kRunSpeed = 4.0;
    static constexpr double kJumpSpeedX = 4.0;
    static constexpr double kJumpSpeedY = -10.0;
    static constexpr double kFall = 0.75;
    static constexpr double kWandDepth = 0.00001;
    static constexpr int32_t kDefeatScriptFrame = 120;

    BossBrigitte();
    ~BossBrigitte() override;
    // A non-zero "mode" makes her fight at once.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // Files no contact request; a hit only hands back its payload.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // The mode machine, then the wand goes to her hand.
    void Update() override;
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"ボス_ブリジット"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    double GetJumpSpeedX() const { return jumpX_; }
    double GetJumpSpeedY() const { return jumpY_; }
    void SetJumpSpeeds(double x, double y) {
        jumpX_ = x;
        jumpY_ = y;
    }
    bool IsFightAtOnce() const { return fightAtOnce_; }
    void SetFightAtOnce(bool on) { fightAtOnce_ = on; }
    Sprite* GetWand() const { return wand_.Get(); }
    // The direction code of a ball thrown now.
    int32_t BallDirection() const;

private:
    void FaceAway();
    void Run(bool forward);
    void Attack(const std::u16string& animation);
    // The landing test; false when she met solid ground (the action then ends).
    bool JumpLandingTest();
    void JumpFlight();
    void ThrowFireBall();
    void StartJumpIfChosen();
    void ResetWandDepth();
    void StartDefeatScript();

    int32_t actionCounter_ = 0;
    RefObj<Sprite> wand_;
    bool fightAtOnce_ = false;
    double jumpX_ = 0.0, jumpY_ = 0.0;
    std::u16string action_ = u"Stand";
    int32_t hurtCounter_ = 0;
};
