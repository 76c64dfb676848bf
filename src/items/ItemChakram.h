// The chakram: a spinning ring that always faces right, flies through every enemy it meets and
// damages each once.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemChakram : public InstanceGenerator, public ItemExtensionProc {
public:
    class WeaponChakram : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemChakram::WeaponChakram";
        static constexpr double kSpeed = 10.0;
        static constexpr double kSpin = 0.5235987755982988;

        WeaponChakram();
        void Update() override;
        // Each sprite once for the ring's whole life; a hit does not stop it.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t angle_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        std::vector<Sprite*> hitList_;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
