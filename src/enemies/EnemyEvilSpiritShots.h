// The evil spirit's sprites: the wavering curse that poisons, the glow at its hands, and the
// lightning strike: a source high above the heroine from which a column of segments grows down,
// one a frame, until one finds the ground and leaves a flash there.
#pragma once

#include "enemies/EnemyEvilSpirit.h"
#include "framework/IShot.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class EnemyEvilSpirit::Curse : public Mover, public MemPooledObj, public IShot {
public:
    static constexpr const char* kPoolName = "EnemyEvilSpirit::Curse";
    static constexpr double kSpeed = 5.0;
    static constexpr int32_t kSafeFrames = 60;

    Curse();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    // Dark.
    int32_t GetAttribute() const override { return 32; }
    // Aims at her, and takes its power from its spirit while that is still on the map.
    void InitOnStage() override;
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void Cancel() override;

    // The spirit that casts it, known by its id on the map.
    void SetCaster(Sprite* spirit);
    int32_t GetPower() const { return power_; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }

private:
    int32_t counter_ = 0;
    double vx_ = 0.0, vy_ = 0.0;
    double phase_ = 0.0;
    int32_t power_ = 0;
    int32_t alive_ = 0;
    RefObjId casterId_;
};

class EnemyEvilSpirit::EnergyLight : public Mover {
public:
    EnergyLight();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;

private:
    int32_t counter_ = 0;
    double phase_ = 0.0;
};

class EnemyEvilSpirit::GenerateThunder : public Mover {
public:
    static constexpr int32_t kLifeFrames = 60;
    GenerateThunder();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;

private:
    int32_t counter_ = 0;
};

class EnemyEvilSpirit::Thunder : public Mover, public MemPooledObj, public IShot {
public:
    static constexpr const char* kPoolName = "EnemyEvilSpirit::Thunder";
    enum State : int32_t { kGrowing = 0, kGrounded = 1, kCancelled = 2 };
    static constexpr int32_t kLifeFrames = 60;

    Thunder();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    // Thunder.
    int32_t GetAttribute() const override { return 4; }
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // Takes the column below away and shows the cancelled picture until its end.
    void Cancel() override;

    // Hangs the segment under parent (a source or the segment above): it will grow one more.
    void AttachTo(Sprite* parent);
    int32_t GetState() const { return state_; }
    int32_t GetAlive() const { return alive_; }
    int32_t GetPower() const { return power_; }
    bool WillGrow() const { return grow_; }
    Thunder* GetNext() const { return next_; }

private:
    void Grow();

    int32_t state_ = kGrowing;
    int32_t counter_ = 0;
    int32_t alive_ = 0;
    int32_t power_ = 0;
    double phase_ = 0.0;
    bool grow_ = false;
    Thunder* next_ = nullptr;
};

class EnemyEvilSpirit::ThunderGround : public Mover {
public:
    ThunderGround();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;

private:
    int32_t counter_ = 0;
    int32_t frames_ = 0;
};
