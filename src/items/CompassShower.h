// The compass's display in the lower right of the screen: one row of needles toward the springs
// and one toward the toilets, each with a circle that pulses and turns from red to blue with the
// distance, gone from 800 pixels on.
#pragma once

#include "framework/Mover.h"
#include "items/ItemCompass.h"

#include <cstdint>
#include <vector>

class CompassShower : public Mover {
public:
    // One needle: where it stands on the screen, its turn, and its circle (radius 0 for none).
    struct Needle {
        int32_t x = 0, y = 0;
        double angle = 0.0;
        int32_t radius = 0;
        int32_t red = 0, blue = 0;
    };

    CompassShower(const ItemCompass::Places& springs, const ItemCompass::Places& toilets);

    // Drawn in screen pixels wherever the map puts it; the pulse steps once a draw.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;

    // The needles of both rows seen from (x, y) with the circles of this pulse.
    std::vector<Needle> Needles(double x, double y) const;
    int32_t GetPulse() const { return pulse_; }

private:
    ItemCompass::Places springs_;
    ItemCompass::Places toilets_;
    int32_t pulse_ = 0;
};
