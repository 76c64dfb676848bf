// The camera's glide to a goal: a quarter of the way each frame for 29 frames, then exactly onto
// the goal, after which it removes itself. It keeps running during the player's event.
#pragma once

#include "framework/Mover.h"

#include <cstdint>

class SmoothMove : public Mover {
public:
    static constexpr int32_t kFrames = 30;

    SmoothMove(double x, double y, double z) : targetX_(x), targetY_(y), targetZ_(z) {}
    ~SmoothMove() override = default;

    // ActionableInCommandMode and Mover.
    int32_t GetSpriteGroup() const override { return 0x808; }
    void Update() override;

    int32_t GetCounter() const { return counter_; }

private:
    double targetX_;
    double targetY_;
    double targetZ_;
    int32_t counter_ = 0;
};
