// A spike in the floor: it hurts the heroine by contact with a power that her defence and her
// protector cannot lessen, and no weapon destroys it.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>

struct EnemyInfo;

class EnemyNeedle : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kDepth = 0.0001;

    EnemyNeedle();

    // Hurts the first mover touched with the piercing power, and marks the spot either way.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // Hits only make it flinch; a row of 0 hit points dies at the first.
    bool OnDammaged(Sprite* attacker, int32_t power) override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override { StepDoneAtOnce(first, done); }
    void DownStep(bool first) override { NoOperation(first); }
    // Blinks for 8 frames, then goes.
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    // The row's attack power with the player's defence and her protector's power added, so that
    // her damage rule, which takes both off, lets the whole attack through.
    static int32_t PiercingPower(const EnemyInfo* info);

private:
    int32_t frameCounter_ = 0;
};
