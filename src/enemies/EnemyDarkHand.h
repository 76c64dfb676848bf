// The dark hand: it rises from the ground and waits until its battle commands make it sink and
// come up again right beside the heroine to strike. Every hit that does not knock it down makes it
// sink and strike again.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyDarkHand : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kBeside = 32.0;

    EnemyDarkHand();

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"ダークハンド"; }

    const std::u16string& GetAction() const { return action_; }
    int32_t GetFrameCounter() const { return frameCounter_; }

private:
    void Strike();

    int32_t frameCounter_ = 0;
    int32_t stepCounter_ = 0;
    std::u16string action_;
};
