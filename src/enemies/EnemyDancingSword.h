// The dancing sword: a haunted sword that hangs upright, rises spinning and darts point first at
// the heroine. Four free hit areas along its blade strike her and pass the blows they take on to
// the sword.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>
#include <vector>

class IndependenceHitarea;

class EnemyDancingSword : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kRise = 4.0;
    static constexpr double kDartSpeed = 10.0;
    static constexpr double kDartReach = 20.0;
    // The dart aims this far above her feet.
    static constexpr double kAimRaise = 32.0;
    static constexpr int32_t kDammageFrames = 4;
    static constexpr int32_t kDeathFrames = 8;

    EnemyDancingSword();
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // The sword's mode machine, then its blades take its flags and its group.
    void Update() override;
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"踊る剣"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    int32_t GetActionCounter() const { return actionCounter_; }
    double GetTargetX() const { return targetX_; }
    double GetTargetY() const { return targetY_; }
    const std::vector<IndependenceHitarea*>& GetBlades() const { return blades_; }

private:
    void MakeBlades();
    void SetBladesActive(bool on);
    void Dart();

    int32_t actionCounter_ = 0;
    int32_t stepCounter_ = 0;
    std::u16string action_ = u"Wait";
    double aimAngle_ = 0.0;
    double aimCos_ = 1.0, aimSin_ = 0.0;
    double targetX_ = 0.0, targetY_ = 0.0;
    // Owned by the map; each leaves it once the sword has.
    std::vector<IndependenceHitarea*> blades_;
};
