/*
 * Draws chip layers 2 and 3 around two sprite depth bands, and adds layer 1 once it is revealed.
 */
#include "world/MapD06.h"

void MapD06::Draw(MapSprShow& drawer) {
    drawer.ShowMap(2, 2, 0, 0, 0);
    drawer.ShowSpritesInDepthRange(0.0001, 0.01);
    drawer.ShowMap(3, 2, 0, 0, 0);
    if (hiddenLayerShown_) {
        drawer.ShowMap(1, 2, 0, 0, 0);
    }
    drawer.ShowSpritesInDepthRange(-1.0, 0.0001);
}
