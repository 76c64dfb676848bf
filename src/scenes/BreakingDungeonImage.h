// The collapsing dungeon: a picture over the whole view that shakes while it plays its
// animation once, two frames an image, with a rumble in its first frame, and then leaves.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>

class BreakingDungeonImage : public Mover, public InstanceGenerator {
public:
    static constexpr char16_t kAnimation[] = u"壊れゆくダンジョン";
    static constexpr int32_t kFramesPerImage = 2;
    static constexpr double kShake = 2.0;

    BreakingDungeonImage();

    void Update() override;
    // Mover and ActionableInCommandMode: it plays through the player's events.
    int32_t GetSpriteGroup() const override { return 0x808; }

    int32_t GetCounter() const { return counter_; }

private:
    int32_t counter_ = 0;
};
