// An invisible mover that calls back every period frames for duration frames (counter 0,
// period, 2 x period, ... up to and including the duration), then leaves the map.
#pragma once

#include "base/RefObj.h"
#include "framework/Mover.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <functional>

class FrequencyMoverGenerator : public Mover {
public:
    using Callback = std::function<void(RefObj<SendValue> value)>;

    FrequencyMoverGenerator(int32_t period, int32_t duration, Callback callback,
                            RefObj<SendValue> value);

    void Update() override;
    // Runs after each counted frame; nothing here.
    virtual void OnFrame() {}

    void SetFireAtStart(bool on) { fireAtStart_ = on; }
    int32_t GetCounter() const { return counter_; }

private:
    Callback callback_;
    RefObj<SendValue> value_;
    int32_t counter_ = 0;
    int32_t period_;
    int32_t duration_;
    bool fireAtStart_ = true;
};
