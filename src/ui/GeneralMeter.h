// The base of the gauges: a background, a gauge cut to the shown fraction and a cover, three
// pictures of one character, with the shown value gliding a quarter of the gap each frame
// towards the real one. Meters are Info sprites, so they run while a window pauses the map.
#pragma once

#include "framework/Sprite.h"

#include <cstdint>
#include <string>

class GeneralMeter : public Sprite {
public:
    static constexpr int32_t kGroupInfo = 16;

    GeneralMeter();
    ~GeneralMeter() override = default;

    // Drawn fixed on the screen at the meter's own x and y.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    int32_t GetSpriteGroup() const override { return kGroupInfo; }
    void Update() override;

    virtual void GetFramePictureName(std::u16string& name) = 0;
    virtual void GetBackgroundPictureName(std::u16string& name) = 0;
    virtual void GetGaugePictureName(std::u16string& name) = 0;
    virtual void GetGaugeOffset(int32_t& x, int32_t& y) = 0;
    virtual void GetValues(uint32_t& max, uint32_t& value) = 0;
    virtual void GetSpriteCharacter(SpriteCharacter*& character) = 0;

    uint32_t GetMax() const { return max_; }
    uint32_t GetValue() const { return value_; }
    uint32_t GetShown() const { return shown_; }
    const std::u16string& GetCoverName() const { return coverName_; }

    // The shown value one frame closer to value: a quarter of the gap, at least 1.
    static uint32_t Glide(uint32_t shown, uint32_t value);

protected:
    // Background, gauge and cover with the meter's top left at (x, y).
    void DrawAt(int32_t x, int32_t y);
    void SetShown(uint32_t shown) { shown_ = shown; }
    std::u16string& CoverName() { return coverName_; }

private:
    std::u16string coverName_;
    std::u16string backgroundName_;
    std::u16string gaugeName_;
    int32_t gaugeOffsetX_ = 0, gaugeOffsetY_ = 0;
    uint32_t max_ = 100;
    uint32_t value_ = 100;
    uint32_t shown_ = 100;
    int32_t gaugeFrame_ = 0;
    int32_t coverFrame_ = 0;
};
