/*
 * Counts frames for an invisible mover, calling back on each multiple of the period and leaving
 * the map once the counter reaches the duration.
 */
#include "framework/FrequencyMoverGenerator.h"

#include "base/Log.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

FrequencyMoverGenerator::FrequencyMoverGenerator(int32_t period, int32_t duration,
                                                 Callback callback, RefObj<SendValue> value)
    : callback_(std::move(callback)), value_(std::move(value)), period_(period),
      duration_(duration) {
    if (period_ == 0) {
        LogError(u"FrequencyMoverGenerator  period 0: the callback is never called");
    }
}

void FrequencyMoverGenerator::Update() {
    if (period_ != 0 && counter_ % period_ == 0 && (counter_ > 0 || fireAtStart_) && callback_) {
        callback_(value_);
    }
    // This is checked after the call, so a count equal to the duration still fires before removal;
    // OnFrame does not run on that frame.
    if (counter_ >= duration_) {
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(this);
        }
        return;
    }
    ++counter_;
    OnFrame();
}
