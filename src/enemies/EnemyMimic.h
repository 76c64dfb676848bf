// The mimic: a treasure box that is a monster. It can lie still as a box, threaten the heroine
// with its lid open when a story script tells it to, and in battle bob in the air, fly about,
// dive at her and leap at her in an arc. Below half its hit points it catches fire, and the fire
// hurts on contact. Defeated, it makes the heroine run its defeat script.
#pragma once

#include "base/RefObj.h"
#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyMimic : public EnemyBase, public InstanceGenerator {
public:
    class DammageFire;

    static constexpr int32_t kDefeatScriptFrame = 120;
    static constexpr int32_t kClosedFrames = 30;
    static constexpr double kDiveSpeed = 10.0;
    static constexpr double kDiveEnd = 20.0;

    EnemyMimic();
    // "mode": "wait" sleeps, any other text (or none) fights; no parameters at all sleeps.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // 0x808 while asleep (weapons pass through the box); otherwise the enemy's groups, which
    // keep it running during the player's scripted events.
    int32_t GetSpriteGroup() const override;
    // A hit while it waits costs only the minimum.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    // The dive's and the leap's hit on the heroine.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // "threat" opens the lid.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override;
    std::u16string GetDisplayName() const override { return u"ミミック"; }

    const std::u16string& GetAction() const { return action_; }
    int32_t GetCounter() const { return counter_; }
    double GetTargetX() const { return targetX_; }
    double GetTargetY() const { return targetY_; }
    bool IsBurning() const { return burning_; }
    bool HasLanded() const { return landed_; }

private:
    void Begin(const std::u16string& action);
    void Fly(double degrees);
    void Dive();
    void Leap();
    // The leap's flight; true on landing.
    bool LeapFlight();
    void RequestBodyHit();
    void Bob();
    void ShowAttack();

    int32_t counter_ = 0;
    std::u16string action_;
    double angle_ = 0.0;
    double targetX_ = 0.0, targetY_ = 0.0;
    bool startFlag_ = false;
    double leapVx_ = 0.0, leapVy_ = 0.0;
    double bobPhase_ = 0.0;
    bool landed_ = false;
    int32_t shake_ = 0;
    int32_t hurt_ = 0;
    bool burning_ = false;
};

// The burning aura of a wounded mimic: it follows the mimic and hurts the heroine on contact.
class EnemyMimic::DammageFire : public Mover {
public:
    explicit DammageFire(EnemyMimic* mimic);
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;

private:
    int32_t counter_ = 0;
    RefObjId ownerId_;
};
