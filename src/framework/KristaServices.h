// The water girl's bubbles that Krista uses as a party member, for the folders below the
// enemies; the water girl's bubble classes (enemies/) define these.
#pragma once

#include "base/RefObj.h"

class Sprite;

// A new stream of decorative bubbles about owner, not yet on a map; it waits for the owner's id
// and leaves the map with her.
RefObj<Sprite> MakeWaterBubbleStream(Sprite& owner);
// A thrown attack bubble from the scene's pool at (x, y, z), set off along angle (radians)
// against enemies and added to the current map; false when no pool gave one.
bool ThrowMemberWaterBubble(double x, double y, double z, double angle);
