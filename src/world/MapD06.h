// Floor 6's map: chip layer 1 holds steps that stay hidden until the bug glass reveals them for
// the rest of the visit.
#pragma once

#include "world/MapScenarioCommon.h"

class MapD06 : public MapScenarioCommon {
public:
    using MapScenarioCommon::MapScenarioCommon;

    // Layer 2, the far sprites, layer 3, the hidden layer once shown, then the near sprites.
    void Draw(MapSprShow& drawer) override;

    bool IsHiddenLayerShown() const { return hiddenLayerShown_; }
    void ShowHiddenLayer() { hiddenLayerShown_ = true; }

private:
    bool hiddenLayerShown_ = false;
};
