/*
 * Forwards every draw unchanged to Sprite, so a MosaicSprite looks exactly like a Sprite.
 */
#include "framework/MosaicSprite.h"

void MosaicSprite::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                        double angle, int32_t handle, int32_t transparent, int32_t turn) {
    Sprite::Draw(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
}
