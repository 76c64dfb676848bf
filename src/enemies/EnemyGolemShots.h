// The golem's sprites: the rock wall that rises under the heroine, the thrown rock (a weapon can
// smash it), the rock fragments of both and the stone needle. Each deals the attack power of the
// golem's row.
#pragma once

#include "enemies/EnemyGolem.h"
#include "framework/IShot.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class EnemyGolem::RockWall : public Mover {
public:
    RockWall();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    int32_t GetPower() const { return power_; }

private:
    int32_t counter_ = 0;
    int32_t power_ = 0;
};

class EnemyGolem::RockShot : public Mover {
public:
    static constexpr double kFall = 0.75;
    RockShot();
    // Mover and Enemy: weapons hit it.
    int32_t GetSpriteGroup() const override { return 0x88; }
    void InitOnStage() override;
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // A weapon smashes it into fragments.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    double vx = 0.0, vy = 0.0;

private:
    int32_t counter_ = 0;
    double startY_ = 0.0;
    int32_t power_ = 0;
};

class EnemyGolem::RockFragment : public Mover {
public:
    RockFragment();
    // Four fragments from the head part of the bursting sprite, with its direction.
    static void Burst(const Sprite& sprite);
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
    double vx = 0.0, vy = 0.0;

private:
    int32_t started_ = 0;
};

class EnemyGolem::RockNeedle : public Mover, public MemPooledObj, public IShot {
public:
    static constexpr const char* kPoolName = "EnemyGolem::RockNeedle";
    static constexpr double kSpeed = 8.0;
    static constexpr int32_t kLifeFrames = 90;
    RockNeedle();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void Cancel() override;
    int32_t GetAlive() const { return alive_; }

private:
    int32_t alive_ = 0;
};
