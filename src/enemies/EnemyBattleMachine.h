// The battle machine: a walking war machine that punches with a rocket fist, fires missiles and
// a laser as its battle commands choose, and goes up in a chain of blasts when destroyed. It
// keeps running through the player's events, so a story can show it switched off ("StopMode")
// and wake it with "start_up".
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyBattleMachine : public EnemyBase, public InstanceGenerator {
public:
    class MissileEntity;
    class LaserLight;
    class LaserEntity;
    class LaserHit;
    class FireBlast;
    class BombBlastGenerator;

    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr int32_t kDeadFrames = 30;
    static constexpr int32_t kWalkCycles = 4;
    static constexpr double kWalkSpeed = 6.0;

    EnemyBattleMachine();
    // Reads "wait_mode" and "boss_mode".
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // Actionable in command mode: the map keeps updating it through the player's events.
    int32_t GetSpriteGroup() const override { return EnemyBase::GetSpriteGroup() | 0x800; }
    // The rocket punch's body contact.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { StandbyImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"バトルマシン"; }
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    // A missile at the launcher at speed, with a harmless blast at the fist.
    void LaunchMissile(double speed);

    const std::u16string& GetAction() const { return action_; }
    // Starts an action from its first frame, as the battle commands would.
    void StartAction(const std::u16string& action) {
        action_ = action;
        counter_ = 0;
        walkCycles_ = 0;
    }
    int32_t GetCounter() const { return counter_; }
    int32_t GetWalkCycles() const { return walkCycles_; }
    bool IsWaitMode() const { return waitMode_; }
    bool IsBossMode() const { return bossMode_; }

private:
    void BackToWait();
    void Punch();
    void Missiles();
    void Laser();
    void Walk(bool approach);

    std::u16string action_;
    int32_t counter_ = 0;
    int32_t walkCycles_ = 0;
    int32_t stepCounter_ = 0;
    bool waitMode_ = false;
    bool bossMode_ = false;
};
