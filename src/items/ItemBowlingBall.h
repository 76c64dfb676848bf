// The bowling ball: thrown in an arc, it bounces lower and lower, rolls along the floor, turns at
// walls and up-slopes, falls again at ledges and hits every enemy of a pass once; a damaging pass
// most often drops it out of the scene.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemBowlingBall : public ItemExtensionProc, public InstanceGenerator {
public:
    class WeaponBowlingBall : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBowlingBall::WeaponBowlingBall";
        enum State : int32_t { kFlying = 0, kRolling = 1, kFallingOut = 2 };
        static constexpr double kGravity = 0.75;
        static constexpr double kBounce = -0.25;
        static constexpr double kRollBelow = 1.0;
        static constexpr double kFallOutVy = -4.0;
        static constexpr double kRestartFall = 2.0;
        static constexpr double kLaunchDrop = 10.0;
        static constexpr int32_t kLife = 300;
        static constexpr int32_t kFallOutChance = 75;

        void Update() override;
        // Each mover once a pass; a pass that meets a new mover may drop the ball.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;

        // The launch for the throw angle; squatting throws lower.
        void Aim(int32_t angle, bool squatting);
        int32_t GetState() const { return state_; }
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }
        void SetVelocity(double vx, double vy) {
            vx_ = vx;
            vy_ = vy;
        }
        int32_t GetLife() const { return life_; }

    private:
        void Fly();
        void Roll();
        void FallOut();
        // Back the other way: facing flipped.
        void Reverse();
        // The knock at a wall, a little ahead of the ball.
        void KnockAhead();

        double vx_ = 0.0, vy_ = 0.0;
        int32_t angle_ = 0;
        int32_t animCounter_ = 0;
        int32_t state_ = kFlying;
        bool turned_ = false;
        std::vector<Sprite*> hitList_;
        int32_t life_ = 0;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
