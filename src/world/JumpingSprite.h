// A picture thrown in an arc that falls until it is out of view; the base of the enemies'
// fragments, which hook in before and after each move.
#pragma once

#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>

class JumpingSprite : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "JumpingSprite";
    static constexpr double kGravity = 0.75;

    void Update() override;
    virtual void PreMove() {}
    virtual void PostMove() {}

    void SetAnimation(const std::u16string& animation) { animation_ = animation; }
    void SetVelocity(double x, double y) {
        velocityX_ = x;
        velocityY_ = y;
    }
    double GetVelocityX() const { return velocityX_; }
    double GetVelocityY() const { return velocityY_; }

private:
    double velocityX_ = 0.0;
    double velocityY_ = 0.0;
    std::u16string animation_;
};
