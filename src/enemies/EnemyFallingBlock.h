// A block in the ceiling that drops when the heroine walks under it, crushing the first heroine
// or enemy it meets with a power her defence cannot lessen, and shattering into seven fragments
// when it hits or lands.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"
#include "world/JumpingSprite.h"

#include <cstdint>

class EnemyFallingBlock : public EnemyBase, public InstanceGenerator {
public:
    class Fragment : public JumpingSprite {
    public:
        static constexpr const char* kPoolName = "EnemyFallingBlock::Fragment";

        // The block's fragment picture of its floor.
        void PreMove() override;

        int32_t imageIndex = 0;
    };

    // Hangs this far above its generator.
    static constexpr double kOffsetY = -16.0;
    static constexpr double kDepth = 0.0001;
    // How far below the block it looks for ground.
    static constexpr double kGroundReach = 600.0;
    // How far into the block's width she must walk before it drops.
    static constexpr double kTriggerInset = 16.0;

    EnemyFallingBlock();

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    // A block beaten by weapons stays where it is for good.
    void DeadStep(bool, bool&, bool&) override {}
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }
    // Crushes the target (never another falling block) and shatters.
    void AttackTarget(Mover* target, const HitInfo& info) override;

    bool IsFalling() const { return fallState_ == 1; }
    double GetGroundY() const { return groundY_; }
    int32_t GetImageIndex() const { return imageIndex_; }

private:
    void ShowBlock();
    // Whether she stands under it far enough in, above the ground it found.
    bool IsHeroineUnder();
    void Shatter();

    int32_t fallState_ = 0;
    int32_t imageIndex_ = 0;
    double groundY_ = 0.0;
    double vy_ = 0.0;
    double fallStartY_ = 0.0;
};
