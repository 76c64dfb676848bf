// A wall that only a hammer breaks: an enemy that never moves or attacks, counts the hammer's
// hits against its hit points, flinches at every other blow, and bursts into 140 fragments when
// the count is reached, dropping its row's loot.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"

#include <cstdint>
#include <string>

class BreakableBlock : public EnemyBase, public InstanceGenerator {
public:
    // A piece of a burst wall: flies off, falls and leaves at the edge of the view.
    class BreakableBlockFragment : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "BreakableBlock::BreakableBlockFragment";

        BreakableBlockFragment();
        int32_t GetSpriteGroup() const override { return 8; }
        void Update() override;

        double vx = 0.0, vy = 0.0;
        int32_t imageIndex = 0;
        std::u16string animationName;
    };

    // Placed this far right of its generator.
    static constexpr double kOffsetX = 32.0;
    static constexpr int32_t kFragmentPasses = 20;

    BreakableBlock();

    // Flicker is added to the base's groups, so it blocks movers like a door.
    int32_t GetSpriteGroup() const override;
    // Only the breaking weapon's hits count, one each whatever their power.
    bool OnDammaged(Sprite* attacker, int32_t power) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override { StepDoneAtOnce(first, done); }
    void DownStep(bool first) override { NoOperation(first); }
    // The burst: fragments from its seven parts, "rock_break", then removal with the loot.
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    int32_t GetImageIndex() const { return imageIndex_; }
    const std::u16string& GetImageName() const { return imageName_; }

protected:
    BreakableBlock(std::u16string imageName, std::u16string fragmentName, int32_t imageIndex);
    // One hit, counted or not.
    bool TakeBlow(bool counts);

private:
    void ShowWall();

    int32_t imageIndex_ = 0;
    std::u16string imageName_;
    std::u16string fragmentName_;
};
