// The steel hammer: the wooden hammer's flight, thrown higher and slower, the same from a squat.
#pragma once

#include "items/ItemWoodHammer.h"

class ItemSteelHammer : public ItemWoodHammer {
public:
    class SteelHammerEntity : public ItemWoodHammer::WoodHammerEntity {
    public:
        static constexpr const char* kPoolName = "ItemSteelHammer::SteelHammerEntity";
    };

    static constexpr double kSpeedX = 4.0;
    static constexpr double kSpeedY = -6.0;

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
