// The zombie: walks back and forth on its floor, turning at walls and ledges, and hurts whatever
// heroine it touches. It uses no battle commands.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyZombie : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kWalkSpeed = 1.5;
    static constexpr double kScale = 1.25;

    EnemyZombie();

    // The contact marks the hit even when the target refuses it.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    int32_t GetFrameCounter() const { return frameCounter_; }
    double GetWalkSpeed() const { return walkSpeed_; }

protected:
    // One step of the walk, with its animation and its contact request.
    void Walk();

    int32_t frameCounter_ = 0;
    double walkSpeed_ = kWalkSpeed;
};
