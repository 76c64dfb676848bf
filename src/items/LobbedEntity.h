// A weapon thrown in an arc that falls under gravity, its animation looping as it flies: the
// bomb and the water balloon.
#pragma once

#include "items/WeaponBase.h"

#include <cstdint>
#include <string>

class LobbedEntity : public WeaponBase {
public:
    static constexpr double kGravity = 0.75;

    // The speed along the throw angle; halved upward speed when her throw was squatting.
    void Launch(int32_t angle, bool squat);
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }

protected:
    // The launch speed of a throw to the right.
    LobbedEntity(double speedX, double speedY) : speedX_(speedX), speedY_(speedY) {}
    // The animation's next image, a step along the arc, and gravity.
    void Fly(const std::u16string& animation, int32_t framesPerImage);

private:
    double speedX_, speedY_;
    int32_t counter_ = 0;
    double vx_ = 0.0, vy_ = 0.0;
};
