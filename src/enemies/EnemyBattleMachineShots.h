// The battle machine's sprites: the missile, the laser (the muzzle light that emits beams, the
// beam with four hit areas, the spark where it hits), the fire blast and the generator of a
// chain of blasts. Damage is the attack power of the machine's row.
#pragma once

#include "enemies/EnemyBattleMachine.h"
#include "framework/IShot.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"
#include "world/SimpleEffect.h"

#include <cstdint>
#include <vector>

class IndependenceHitarea;

// The common part: the machine's power, read once, and the hit on the heroine.
class MachineShot : public Mover {
public:
    explicit MachineShot(const char16_t* character = u"battle_machine");
    int32_t GetSpriteGroup() const override { return 8; }
    int32_t GetAttribute() const override { return 64; }
    int32_t GetPower() const { return power_; }

protected:
    void RequestHeroineHit();
    // The first sprite hit takes power; marked where it landed whether or not it was taken.
    void Strike(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                int32_t power);
    void RemoveFromMap();
    // The chain of blasts at this shot, with its owner.
    void BlowUp();

    int32_t counter_ = 0;
    int32_t power_ = 0;
};

class EnemyBattleMachine::MissileEntity : public MachineShot, public IShot {
public:
    static constexpr int32_t kSafeFrames = 60;
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void Update() override;
    void Cancel() override { RemoveFromMap(); }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    double vx = 0.0, vy = 0.0;
    int32_t alive = 0;
};

class EnemyBattleMachine::LaserLight : public MachineShot {
public:
    void Update() override;
    int32_t framesPerImage = 2;
};

class EnemyBattleMachine::LaserEntity : public MachineShot, public IShot {
public:
    static constexpr double kSpeed = 12.0;
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void InitOnStage() override;
    void Update() override;
    void Cancel() override { RemoveFromMap(); }
    int32_t alive = 0;

private:
    static void ForwardHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                           RefObj<SendValue> payload, Sprite* owner, IndependenceHitarea* area);
};

class EnemyBattleMachine::LaserHit : public MachineShot {
public:
    LaserHit() { SetScale(1.0); }
    void Update() override;
};

class EnemyBattleMachine::FireBlast : public MachineShot, public MemPooledObj, public IShot {
public:
    static constexpr const char* kPoolName = "EnemyBattleMachine::FireBlast";
    FireBlast();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    int32_t GetAttribute() const override { return 1; }
    void Update() override;
    void Cancel() override { RemoveFromMap(); }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    bool hurts = false;
};

class EnemyBattleMachine::BombBlastGenerator : public MachineShot {
public:
    static constexpr int32_t kBlasts = 20;
    BombBlastGenerator();
    void Update() override;
    int32_t GetMade() const { return counter_; }
};

namespace BattleMachineShots {
// The sprite at (x, y, z) on the running map, with its owner (the machine, or none).
template <class T> T* Place(RefObj<T> made, double x, double y, double z, Sprite* owner) {
    T* raw = Effects::AddAt(std::move(made), x, y, z);
    raw->SetOwner(owner);
    return raw;
}
} // namespace BattleMachineShots
