// How a draw call lays its pixels on the current target under the draw state: the blend mode
// and its parameter, the brightness and the clip. Pictures go through pixman: SRC where an opaque
// picture covers its rectangle, OVER for alpha (premultiplied), ADD for the add blend, and a
// solid component-alpha mask for brightness. Internal to kit/.
#pragma once

#include <SDL.h>
#include <pixman.h>

#include <cstdint>

namespace kit {

// Draws source over area of the current target. The target pixel (X, Y) takes the source's
// pixel at (sourceX + X - area.x, sourceY + Y - area.y), through the source's own transform.
// opaque: the source has no alpha; fills: it has a pixel for every point of area, so an opaque
// draw may replace the target's pixels outright.
void ComposePicture(pixman_image_t* source, int sourceX, int sourceY, bool opaque, bool fills,
                    const SDL_Rect& area);

// Fills area with a colour (0xRRGGBB, scaled by the brightness), through coverage (an a8 image
// whose top-left lies at area's) when given.
void ComposeColor(uint32_t rgb, const SDL_Rect& area, pixman_image_t* coverage = nullptr);

// Frees the subtract blend's scratch pixels.
void ReleaseComposeScratch();

} // namespace kit
