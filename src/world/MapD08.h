// Floor 8's map: chip layers 1 and 3 stay dark until the lamp lights the floor, then fade in over
// 64 frames. The light lasts for the visit.
#pragma once

#include "world/MapScenarioCommon.h"

#include <cstdint>

class MapD08 : public MapScenarioCommon {
public:
    static constexpr int32_t kOpaque = 255;
    static constexpr int32_t kFadeStep = 4;

    using MapScenarioCommon::MapScenarioCommon;

    // Layer 1 when lit, the far sprites, layer 2, layer 3 when lit, the near sprites; then the
    // fade's next step.
    void Draw(MapSprShow& drawer) override;

    bool IsLit() const { return lit_; }
    int32_t GetLayerAlpha() const { return layerAlpha_; }
    // The lamp: lit, and the fade starts again from fully transparent.
    void Light() {
        lit_ = true;
        layerAlpha_ = 0;
    }

private:
    void ShowLitLayer(MapSprShow& drawer, int32_t layer) const;

    bool lit_ = false;
    int32_t layerAlpha_ = 0;
};
