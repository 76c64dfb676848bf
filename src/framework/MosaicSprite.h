// A class layer between Sprite and Mover that data and type tests see; it draws exactly like
// Sprite.
#pragma once

#include "framework/Sprite.h"

class MosaicSprite : public Sprite {
public:
    ~MosaicSprite() override = default;
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
};
