/*
 * Waits out the delay one update at a time, then plays the named effect if the table holds it and
 * leaves the current map.
 */
#include "script/SEStartDelay.h"

#include "data/Sound.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

void SEStartDelay::Update() {
    if (remainingDelay_ >= 1) {
        --remainingDelay_;
        return;
    }
    if (Sound* sound = SETable.Get(seName_)) {
        PlaySoundMem(sound->GetHandle(), kPlayBackground, 1);
    }
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(this);
    }
}
