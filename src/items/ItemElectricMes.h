// The electric scalpel: a crackling blade thrown along an axis that passes through every enemy it
// crosses, damaging each once with Thunder.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemElectricMes : public ItemExtensionProc, public InstanceGenerator {
public:
    class ElectricMesEntity : public WeaponBase {
    public:
        static constexpr double kSpeed = 12.0;

        ElectricMesEntity();
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        // Thunder.
        int32_t GetAttribute() const override { return 4; }
        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t counter_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        int32_t angle_ = 0;
        std::vector<Sprite*> hitList_;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
