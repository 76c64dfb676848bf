// The fire ball of Brigitte's wand: it charges at the wand's tip, flies straight in one of six
// directions and bursts on a hit, a wall or the edge of the view. The party member's balls hit
// enemies with the player's attack; the boss's balls hit the heroine with the table's power.
#pragma once

#include "data/SpriteGroup.h"
#include "framework/IShot.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class BrigitteFireBall : public Mover, public MemPooledObj, public IShot {
public:
    static constexpr const char* kPoolName = "BrigitteFireBall";

    enum State : int32_t { kCharging = 0, kFlying = 1, kVanishing = 2 };
    enum Direction : int32_t {
        kUp = 0,
        kRight = 1,
        kDown = 2,
        kLeft = 3,
        kDownRight = 4,
        kDownLeft = 5,
    };
    // Sized by the player's level, with the power of the "BossBrigitte" row; plays "fire1".
    BrigitteFireBall();
    ~BrigitteFireBall() override;

    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    // A weapon while the party member's, a shot (which weapons cancel) while the boss's.
    int32_t GetSpriteGroup() const override;
    // Fire.
    int32_t GetAttribute() const override { return 1; }
    void Cancel() override;

    int32_t GetState() const { return state_; }
    int32_t GetAnimCounter() const { return animCounter_; }
    int32_t GetDirectionCode() const { return directionCode_; }
    void SetDirectionCode(int32_t code) { directionCode_ = code; }
    int32_t GetTargetMask() const { return targetMask_; }
    void SetTargetMask(int32_t mask) { targetMask_ = mask; }
    int32_t GetPower() const { return power_; }
    // What a hit costs the one it hits.
    int32_t Damage() const;

private:
    void Charge();
    void Fly();
    void Vanish();
    void StartVanishing();

    int32_t animCounter_ = 0;
    int32_t state_ = kCharging;
    int32_t directionCode_ = kRight;
    int32_t targetMask_ = SpriteGroup::kEnemy;
    int32_t power_ = 0;
};
