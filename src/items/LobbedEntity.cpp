/*
 * Moves a lobbed weapon: Launch sets the starting velocity from the angle, and each Fly call loops
 * the animation, steps once and adds 0.75 gravity.
 */
#include "items/LobbedEntity.h"

void LobbedEntity::Launch(int32_t angle, bool squat) {
    LobbedLaunch(angle, speedX_, speedY_, vx_, vy_);
    if (squat) {
        vy_ *= 0.5;
    }
}

void LobbedEntity::Fly(const std::u16string& animation, int32_t framesPerImage) {
    if (Animate(animation, counter_, framesPerImage, true)) {
        counter_ = 0;
    }
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    vy_ += kGravity;
}
