// The knife and the light knife: a blade thrown straight from her hand at 10 pixels a frame,
// gone at its first hit, at a wall or out of view.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <string>

class ItemKnife : public ItemExtensionProc, public InstanceGenerator {
public:
    class KnifeEntity : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemKnife::KnifeEntity";
        static constexpr double kSpeed = 10.0;

        // The throw sound, when the map starts updating it.
        void InitOnStage() override;
        void Update() override;

        // Faces and turns the blade for the throw angle and sets its speed.
        void Aim(int32_t angle);
        void SetImageName(std::u16string name) { imageName_ = std::move(name); }
        int32_t GetThrowAngle() const { return angle_; }
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t angle_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        std::u16string imageName_;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;

protected:
    // A new blade from its pool with its picture's name; empty when the scene has no pools.
    virtual RefObj<KnifeEntity> NewBlade();
};

class ItemLightKnife : public ItemKnife {
public:
    class LightKnifeEntity : public ItemKnife::KnifeEntity {
    public:
        static constexpr const char* kPoolName = "ItemLightKnife::LightKnifeEntity";
    };

protected:
    RefObj<KnifeEntity> NewBlade() override;
};
