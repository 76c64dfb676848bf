// The water girl's attack bubbles: the thrown one, which drifts upward ever faster and pops on
// what it hits (Krista throws the same bubble at enemies), and the standing one her charges leave
// behind, which hangs for five loops of its animation. Both attack with water and pop when
// anything damages them or when the girl who made them dies.
#pragma once

#include "base/RefObj.h"
#include "data/SpriteGroup.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class EnemyWaterGirl;

class EnemyWaterGirlAttackBubble : public Mover, public MemPooledObj {
public:
    static constexpr int32_t kAttributeWater = 2;

    EnemyWaterGirlAttackBubble();
    ~EnemyWaterGirlAttackBubble() override = default;

    // The first sprite hit takes the bubble's power; a taken hit is marked and pops the bubble.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // Any blow pops it.
    bool OnDammaged(Sprite* attacker, int32_t power) override;
    int32_t GetAttribute() const override { return kAttributeWater; }

    // The girl whose death pops it; she must be on the map already.
    void SetGirl(EnemyWaterGirl* girl);
    EnemyWaterGirl* GetGirl() const { return girl_; }
    bool IsPopping() const { return popping_; }
    int32_t GetCounter() const { return counter_; }

    // Half the attack power of the water girl's row, truncated; 0 without the row.
    static int32_t GirlPower();

protected:
    // One frame of the pop; the bubble leaves the map at its end.
    void PopStep();
    void StartPopping();
    // False once the girl has died or left the map; true for a bubble without a girl.
    bool GirlsBubblesAlive() const;
    void RequestHit(int32_t mask);
    void RemoveFromMap();
    virtual int32_t HitPower() const = 0;

    int32_t counter_ = 0;
    bool popping_ = false;

private:
    EnemyWaterGirl* girl_ = nullptr;
    RefObjId girlId_;
};

class EnemyWaterGirlAttackBubble1 : public EnemyWaterGirlAttackBubble {
public:
    static constexpr const char* kPoolName = "EnemyWaterGirlAttackBubble1";
    static constexpr double kSpeed = 4.0;
    static constexpr double kRise = 0.05;
    static constexpr int32_t kLife = 150;
    // What Krista's bubbles deal to enemies.
    static constexpr int32_t kMemberPower = 2;

    EnemyWaterGirlAttackBubble1() = default;
    // Sets off along angle (radians) against the groups of targetMask.
    void Launch(double angle, int32_t targetMask);
    // The heroine's weapons may strike the girl's bubbles, never Krista's.
    int32_t GetSpriteGroup() const override;
    void Update() override;

    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    int32_t GetLife() const { return life_; }
    int32_t GetTargetMask() const { return targetMask_; }

protected:
    int32_t HitPower() const override;

private:
    double angle_ = 0.0;
    double vx_ = 0.0, vy_ = 0.0;
    int32_t life_ = kLife;
    int32_t targetMask_ = SpriteGroup::kHeroine;
};

class EnemyWaterGirlAttackBubble2 : public EnemyWaterGirlAttackBubble {
public:
    static constexpr const char* kPoolName = "EnemyWaterGirlAttackBubble2";
    static constexpr int32_t kLoops = 5;

    EnemyWaterGirlAttackBubble2();
    void Update() override;

    int32_t GetLoopsLeft() const { return loopsLeft_; }
    int32_t GetPower() const { return power_; }

protected:
    int32_t HitPower() const override { return power_; }

private:
    int32_t loopsLeft_ = kLoops;
    int32_t power_ = 0;
};
