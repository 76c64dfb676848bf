// The golem: a stone giant that stomps along, raises rock walls under the heroine, throws rocks,
// stabs with needles at close range and fires a fan of stone needles, as its battle commands
// choose. With "boss_mode" it stays after death and runs its defeat script on itself; a still
// figure (wait mode) stands unhittable and never fights.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyGolem : public EnemyBase, public InstanceGenerator {
public:
    class RockWall;
    class RockShot;
    class RockFragment;
    class RockNeedle;

    static constexpr double kScale = 1.5;
    static constexpr double kStomp = 6.0;
    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr int32_t kDeadFrames = 8;
    static constexpr int32_t kBossDeadFrames = 30;

    EnemyGolem();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"ゴーレム"; }

    const std::u16string& GetAction() const { return action_; }
    int32_t GetCounter() const { return counter_; }
    bool IsWaitMode() const { return waitMode_; }
    bool IsBossMode() const { return bossMode_; }

private:
    void BackToWait();
    void Walk();
    // One stomp forward; a wall or a ledge turns it round instead.
    void Stomp();
    // An attack of animation at 2 frames per image: true on an image's first frame, with the
    // flag of the image just shown; false also once the animation has ended.
    bool AttackImage(const char16_t* animation, int32_t& flag);
    void SummonRock();
    void RockSplash();
    void NeedleAttack();
    void NeedleShot();

    bool waitMode_ = false;
    bool bossMode_ = false;
    std::u16string action_;
    int32_t counter_ = 0;
    int32_t stepCounter_ = 0;
};
