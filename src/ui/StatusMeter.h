// One of the heroine's status gauges: level (experience towards the next level), hit points,
// water, food, bladder or bowel. Its cover turns critical (and for the needs half full) with the
// value of the current frame.
#pragma once

#include "ui/GeneralMeter.h"

#include <cstdint>

class Heroine;

class StatusMeter : public GeneralMeter {
public:
    enum Kind : int32_t { Level = 0, HitPoints = 1, Water = 2, Food = 3, Bladder = 4, Bowel = 5 };

    StatusMeter(int32_t kind, Heroine* heroine);

    // The level meter adds the level's digits.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // The cover follows the value every frame.
    void Update() override;

    void GetFramePictureName(std::u16string& name) override;
    void GetBackgroundPictureName(std::u16string& name) override;
    void GetGaugePictureName(std::u16string& name) override;
    void GetGaugeOffset(int32_t& x, int32_t& y) override;
    // Without a heroine: max 1, value 0.
    void GetValues(uint32_t& max, uint32_t& value) override;
    void GetSpriteCharacter(SpriteCharacter*& character) override;

    int32_t GetKind() const { return kind_; }

private:
    Heroine* heroine_;
    int32_t kind_;
};

// A value of the game's doubles as a gauge reads it: cut to an unsigned integer, below 0 as 0.
uint32_t MeterUnits(double value);
