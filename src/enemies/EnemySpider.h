// The spider: it hangs on a thread below its spawn point, bobbing between the anchor and the
// ground and biting at half strength. The first knock-down cuts the thread; then it runs along
// the floor in short dashes at full strength. It changes its own row, so it keeps a copy.
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemySpider : public EnemyBase, public InstanceGenerator {
public:
    static constexpr int32_t kCutDownCount = 3;
    static constexpr int32_t kFriedSpiderPercent = 20;

    EnemySpider();

    void InitOnStage() override;
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    // The thread, while it hangs, then the spider.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    const std::u16string& GetAction() const { return action_; }
    double GetVx() const { return vx_; }
    double GetAnchorY() const { return anchorY_; }
    bool IsHanging() const { return action_ == u"Wait"; }
    const EnemyInfo& GetOwnInfo() const { return ownInfo_; }

private:
    void Hang();
    void Run();

    std::u16string action_;
    int32_t frameCounter_ = 0;
    double threadSpeed_ = 1.0;
    double vx_ = 0.0;
    int32_t moveWait_ = 0;
    double anchorX_ = 0.0, anchorY_ = 0.0;
    int32_t fullAttackPower_ = 0;
    int32_t stepCounter_ = 0;
    EnemyInfo ownInfo_;
};
