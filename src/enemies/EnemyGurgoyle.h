// The gargoyle girl, Gloria's boss form: she clings to a wall until the story wakes her, then
// flies at the heroine with a homing claw dash and breathes a petrifying breath. A girl created
// in battle mode fights at once; one that clings or talks cannot be hit.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyGurgoyle : public EnemyBase, public InstanceGenerator {
public:
    class CrawAttackEffect;
    class RockBreath;
    class RockEffect;
    class RockBreak;

    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr double kDashSpeed = 12.0;
    static constexpr double kDashEnd = 64.0;
    static constexpr double kHoverAbove = 64.0;
    static constexpr double kTremble = 3.0;
    // Generators add their point to hers: she stands this far below it.
    static constexpr double kBelowGenerator = 16.0;

    EnemyGurgoyle();
    // "direction" ("right", else left) and "battle_mode" (any text fights at once).
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // "War_Readiness" and "Talk_Mode" become her action; nothing else is heard.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"ガーゴイル娘"; }

    const std::u16string& GetAction() const { return action_; }
    int32_t GetCounter() const { return counter_; }
    double GetTargetX() const { return targetX_; }
    double GetTargetY() const { return targetY_; }

private:
    void BackToWait();
    void Wait();
    void Dash(const char16_t* animation, double forward);
    void Claw();
    void ClawEnd();
    void Breath();

    std::u16string action_;
    int32_t counter_ = 0;
    int32_t stepCounter_ = 0;
    double speedX_ = 0.0, speedY_ = 0.0;
    double targetX_ = 0.0, targetY_ = 0.0;
};
