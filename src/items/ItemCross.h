// The cross: a spinning holy cross thrown along an axis that slows, turns and flies back, passes
// through walls, and is caught when it returns to the thrower.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>

class ItemCross : public ItemExtensionProc, public InstanceGenerator {
public:
    class CrossEntity : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemCross::CrossEntity";
        static constexpr double kSpeed = 10.0;
        static constexpr double kPull = 0.4;
        static constexpr double kSpin = 0.5235987755982988;
        // The heroine's and the enemies' groups.
        static constexpr int32_t kMask = 129;

        CrossEntity();
        void Update() override;
        // The heroine catches it on its way back; anything else is struck and ends it.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        // Light.
        int32_t GetAttribute() const override { return 16; }
        void Aim(int32_t angle);
        // Flying back toward the thrower.
        bool IsReturning() const;
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        double vx_ = 0.0, vy_ = 0.0;
        int32_t angle_ = 0;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
