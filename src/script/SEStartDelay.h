// A sound effect started a number of frames later by "#play_se": an invisible sprite that counts
// down in the frames its group is admitted, plays the effect and removes itself.
#pragma once

#include "framework/Sprite.h"

#include <cstdint>
#include <string>

class SEStartDelay : public Sprite {
public:
    // ActionableInCommandMode and Mover: it counts on through a scripted event, not under a
    // window.
    static constexpr int32_t kGroup = 0x808;

    SEStartDelay(int32_t delay, std::u16string seName)
        : remainingDelay_(delay), seName_(std::move(seName)) {}
    ~SEStartDelay() override = default;

    int32_t GetSpriteGroup() const override { return kGroup; }
    void Update() override;

    int32_t GetRemainingDelay() const { return remainingDelay_; }

private:
    int32_t remainingDelay_;
    std::u16string seName_;
};
