// The flash where a blow lands, taken from the scene's pool; and the spawns that place it.
#pragma once

#include "framework/MemPool.h"
#include "framework/Sprite.h"

#include <cstdint>

class Mover;

class EffectHitmark : public Sprite, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EffectHitmark";

    EffectHitmark();
    void Update() override;
    int32_t GetSpriteGroup() const override { return 0x808; }

private:
    int32_t counter_ = 0;
};

namespace CommonUse {
// A hit mark at (x, y, z) on the running map.
void SpawnHitmark(double x, double y, double z);
// A hit mark at the mover's foot, just in front of it.
void SpawnHitmarkAtMover(const Mover& mover);
} // namespace CommonUse
