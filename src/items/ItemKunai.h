// The kunai: a volley of three blades fanned 20 degrees apart, thrown from the player's hand and
// put on the map by the item itself.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>

class ItemKunai : public ItemExtensionProc, public InstanceGenerator {
public:
    class WeaponKunai : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemKunai::WeaponKunai";
        static constexpr double kSpeed = 12.0;

        // Each blade of a volley makes the throw sound.
        WeaponKunai();
        void Update() override;
        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        double vx_ = 0.0, vy_ = 0.0;
    };

    // The throw angle, then 20 degrees to either side of it.
    static constexpr int32_t kSpread = 20;

    // Leaves out empty: the blades are on the map already.
    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
