// A poison vent set in a wall: it senses the heroine in front of it, puffs a cloud of poison and
// rests for 60 frames. A puff that hurts her poisons her: bubbles rise from her and her hit
// points drain for five seconds. Weapons never reach it and it never dies.
#pragma once

#include "enemies/EnemyBase.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"

#include <cstdint>
#include <string>

class EnemyPoisonWall : public EnemyBase, public InstanceGenerator {
public:
    class PoisonMist;
    class PoisonEffect;

    static constexpr int32_t kRestFrames = 60;
    static constexpr int32_t kPoisonPeriod = 3;
    static constexpr int32_t kPoisonDuration = 150;
    static constexpr double kPoisonPerTick = 0.5;

    EnemyPoisonWall();
    // Faces right only when the row's "direction" is "right"; made without a row, right.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // A heroine in front of the vent: it puffs next frame.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // A plain mover, so no weapon asks for it.
    int32_t GetSpriteGroup() const override { return 8; }
    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override { StepDoneAtOnce(first, done); }
    void DownStep(bool first) override { NoOperation(first); }
    void DeadStep(bool, bool&, bool&) override {}
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u""; }

    // Poisons the player heroine for kPoisonDuration frames, with the sound "poison". Each call
    // is a poisoning of its own.
    static void PoisonPlayer();

    bool FacesLeft() const { return facesLeft_ != 0; }
    int32_t GetPictureIndex() const { return pictureIndex_; }
    const std::u16string& GetAction() const { return action_; }
    int32_t GetCooldown() const { return cooldown_; }

private:
    int32_t pictureIndex_ = 0;
    int32_t facesLeft_ = 0;
    std::u16string action_;
    int32_t cooldown_ = 0;
};

// The cloud of one puff: it stays where it was puffed for its animation.
class EnemyPoisonWall::PoisonMist : public Mover {
public:
    PoisonMist();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    int32_t GetPower() const { return power_; }

private:
    int32_t counter_ = 0;
    int32_t power_ = 0;
};

// A bubble rising from a poisoned heroine.
class EnemyPoisonWall::PoisonEffect : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyPoisonWall::PoisonEffect";
    PoisonEffect();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;

private:
    int32_t counter_ = 0;
};
