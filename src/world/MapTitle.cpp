/*
 * Draws chip layers 0, 1 and 2 in order, then the sprites over them.
 */
#include "world/MapTitle.h"

void MapTitle::Draw(MapSprShow& drawer) {
    for (int32_t layer = 0; layer < 3; ++layer) {
        drawer.ShowMap(layer, 2, 0, 0, 0);
    }
    drawer.ShowSpritesBySide(-1);
}
