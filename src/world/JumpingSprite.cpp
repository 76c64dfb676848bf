/*
 * Each frame moves by velocity, adds gravity and leaves the map once out of view; PreMove and
 * PostMove wrap it.
 */
#include "world/JumpingSprite.h"

#include "world/SimpleEffect.h"

void JumpingSprite::Update() {
    SetImage(animation_, 0);
    PreMove();
    SetX(GetX() + velocityX_);
    SetY(GetY() + velocityY_);
    velocityY_ += kGravity;
    if (IsOutOfView()) {
        Effects::RemoveFromMap(*this);
    }
    PostMove();
}
