// The sparks that rise over the player's picture when she heals: one a frame for 61 frames,
// after which the spawner leaves the map.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>

class EffectHealLight : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kSparkCount = 61;

    class Light : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "EffectHealLight::Light";

        Light();
        void Update() override;
        int32_t GetSpriteGroup() const override { return 0x818; }

    private:
        int32_t counter_ = 0;
    };

    void Update() override;
    int32_t GetSpriteGroup() const override { return 0x818; }

private:
    int32_t counter_ = 0;
};
