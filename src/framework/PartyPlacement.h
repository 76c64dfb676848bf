// The party entering a scenario map: one one-shot generator per carried class name, which the
// scenario map stands at the party's entry cell, and the creator that makes each member there.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "framework/Sprite.h"

#include <vector>

namespace CommonUse {

// Empties PartyList and returns a generator for each class name the last scene change carried
// (the player alone when it carried none, and the carried list keeps her).
std::vector<RefObj<Sprite>> CreatePartyGenerators();
// Makes the member the SpriteGeneratorInfo names and appends it to PartyList. With a carried
// start position other than (0, 0) she ends exactly there: her own position is the start less
// the bottom-left pixel of the first cell of the carried start chip, or the start itself when
// the map lacks that chip. Empty (and nothing appended) when the class is no heroine.
RefObj<Sprite> CreatePartyMember(RefObj<SendValue> value);

} // namespace CommonUse
