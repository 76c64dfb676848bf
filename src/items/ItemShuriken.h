// The shuriken: a spinning star thrown from the hand, drifting across its line by a random
// amount drawn once per throw.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>

class ItemShuriken : public ItemExtensionProc, public InstanceGenerator {
public:
    class ShurikenEntity : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemShuriken::ShurikenEntity";
        static constexpr double kSpeed = 10.0;
        static constexpr double kSpin = 0.7853981633974483;

        ShurikenEntity();
        void Update() override;
        // drift: the speed across the throw, -3.0 to 3.0.
        void Aim(int32_t angle, double drift);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        double vx_ = 0.0, vy_ = 0.0;
        int32_t angle_ = 0;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
