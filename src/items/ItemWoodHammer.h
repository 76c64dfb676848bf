// The wooden hammer: thrown in a spinning arc, it looks for enemies itself as it flies and ends
// on the first enemy, wall or floor it meets. Breakable walls yield only to this hammer's kind.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <string>

class ItemWoodHammer : public ItemExtensionProc, public InstanceGenerator {
public:
    class WoodHammerEntity : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemWoodHammer::WoodHammerEntity";
        static constexpr double kGravity = 0.75;
        static constexpr double kSpin = 0.7853981633974483;
        static constexpr double kDepthOffset = 0.0001;

        // Plays "slash".
        WoodHammerEntity();
        void Update() override;

        // The picture and the launch speed (sx, sy) along the throw angle.
        void Launch(std::u16string image, int32_t angle, double sx, double sy);
        int32_t GetThrowAngle() const { return angle_; }
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t angle_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        std::u16string imageName_;
    };

    static constexpr double kSpeedX = 6.0;
    static constexpr double kSpeedY = -4.0;
    static constexpr double kSquatSpeedY = -2.0;

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;

protected:
    // Puts the hammer in her hand, just in front of her, and hands it out.
    static void Throw(RefObj<WoodHammerEntity> hammer, RefObj<WeaponBase>& out, Heroine& user,
                      int32_t launchPart);
};
