// The evil spirit: a floating ghost boss that curses the heroine and calls lightning down on her.
// Its warps are scripts of its own from the battle store, run through four commands of its class
// (hittable or not, fade out, fade in, jump beside her, turn to her); once dead it runs its defeat
// script from the common store on itself. A still figure (wait mode) waits, unhittable.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyEvilSpirit : public EnemyBase, public InstanceGenerator {
public:
    class Curse;
    class EnergyLight;
    class GenerateThunder;
    class Thunder;
    class ThunderGround;

    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr int32_t kDeadFrames = 30;
    static constexpr uint8_t kShownAlpha = 200;

    EnemyEvilSpirit();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { NoOperation(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"悪霊"; }

    // The warp scripts come from the battle store; once dead (or inactive) the common store.
    const TaskListFactory& GetStore() const override;
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;

    const std::u16string& GetAction() const { return action_; }
    int32_t GetCounter() const { return counter_; }
    bool IsWaitMode() const { return waitMode_; }
    bool IsBossMode() const { return bossMode_; }

private:
    void BackToWait();
    // The curse and thunder attacks: "手を上げる" with the image flags' effects.
    void RaiseHands(bool thunder);
    void CurseAt(int32_t part);
    void CallThunder();
    // One frame of a fade: true when done.
    bool Fade(int32_t step);
    // A command without its argument: logged (once for the spirit), nothing changes.
    void MissingArgument(const TextFactoryCmdInfo& info);

    int32_t counter_ = 0;
    std::u16string action_;
    int32_t stepCounter_ = 0;
    bool waitMode_ = false;
    bool bossMode_ = false;
    bool argumentLogged_ = false;
};
