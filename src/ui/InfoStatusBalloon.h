// The balloon over the player's head that warns of her status meters in a critical state (hit
// points, water or food below a quarter; bladder or bowel at three quarters), taking turns over
// a cycle of 30 frames per watched meter. Hidden when nothing is critical, and blank while she is
// down or in a scripted event.
#pragma once

#include "framework/Sprite.h"

#include <cstdint>
#include <vector>

class Heroine;
class StatusMeter;

class InfoStatusBalloon : public Sprite {
public:
    static constexpr int32_t kGroupInfo = 16;
    static constexpr int32_t kNoneShown = 6;
    static constexpr int32_t kFramesPerMeter = 30;

    InfoStatusBalloon(Heroine* heroine, std::vector<StatusMeter*> meters);

    int32_t GetSpriteGroup() const override { return kGroupInfo; }
    void Update() override;

    // The kind of the meter shown now (1 hit points ... 5 bowel), 6 when none.
    int32_t GetShownKind() const { return shownKind_; }
    const std::vector<StatusMeter*>& GetCritical() const { return critical_; }
    int32_t GetCounter() const { return counter_; }

    // A meter's critical state by its current max and value; the level meter never is.
    static bool IsCritical(int32_t kind, uint32_t max, uint32_t value);

private:
    Heroine* heroine_;
    std::vector<StatusMeter*> meters_;
    std::vector<StatusMeter*> critical_;
    int32_t counter_ = 0;
    int32_t shownKind_ = kNoneShown;
};
