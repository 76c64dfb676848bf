// "LV UP" over the sprite that rose a level: played five times while it follows that sprite.
#pragma once

#include "framework/Mover.h"

#include <cstdint>

class EffectLevelup : public Mover {
public:
    static constexpr int32_t kPlays = 5;

    // The followed sprite is the owner; it must stay on the map while the mark plays.
    explicit EffectLevelup(Sprite* followed);
    void Update() override;

private:
    int32_t counter_ = 0;
    int32_t playsDone_ = 0;
};
