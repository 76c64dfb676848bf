/*
 * Draws floor 8 with its lit layers blended at a rising alpha, and raises that alpha once per
 * drawn frame until the layers are opaque.
 */
#include "world/MapD08.h"

#include "base/Log.h"
#include "kit/kit.h"

#include <algorithm>

void MapD08::Draw(MapSprShow& drawer) {
    if (lit_) {
        ShowLitLayer(drawer, 1);
    }
    drawer.ShowSpritesInDepthRange(0.0001, 0.01);
    drawer.ShowMap(2, 2, 0, 0, 0);
    if (lit_) {
        ShowLitLayer(drawer, 3);
    }
    drawer.ShowSpritesInDepthRange(-1.0, 0.0001);
    // The fade advances once per Draw call, so it counts drawn frames. From 0 in steps of 4 it
    // reaches 252 after 63 frames, and the 64th step is clamped to 255.
    if (lit_ && layerAlpha_ < kOpaque) {
        layerAlpha_ = std::min(layerAlpha_ + kFadeStep, kOpaque);
    }
}

void MapD08::ShowLitLayer(MapSprShow& drawer, int32_t layer) const {
    if (layerAlpha_ >= kOpaque) {
        drawer.ShowMap(layer, 2, 0, 0, 0);
        return;
    }
    // The current blend mode is saved and put back after the layer, so the alpha blend reaches
    // only this layer. A failed get or set is logged, and the layer is drawn anyway.
    int savedMode = kBlendNone;
    int savedParam = 0;
    if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
        LogError(u"MapD08::Draw GetDrawBlendMode error");
    }
    if (SetDrawBlendMode(kBlendAlpha, layerAlpha_) == -1) {
        LogError(u"MapD08::Draw SetDrawBlendMode error");
    }
    drawer.ShowMap(layer, 2, 0, 0, 0);
    SetDrawBlendMode(savedMode, savedParam);
}
