// The strike of a scroll of pain: for ten frames it flashes the screen in its attribute's colour
// and strikes every enemy on the map that can be hit, walls or no walls. It shows no picture.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>

class ItemScrollOfPainEntity : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kLifetime = 10;
    static constexpr int32_t kFlashParameter = 100;

    // attribute: AttributeDefClass bits; plays "thunder".
    explicit ItemScrollOfPainEntity(int32_t attribute = 0);

    void Update() override;
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // Enemies weigh its strikes by this attribute.
    int32_t GetAttribute() const override { return attribute_; }

    // Half the player's attack, at least 1, truncated.
    static int32_t StrikePower(double attack);
    // The flash of an attribute: its colour and blend mode (additive red for one not listed).
    struct Flash {
        int32_t attribute;
        int red, green, blue;
        int blendMode;
    };
    static const Flash& FlashOf(int32_t attribute);

    int32_t GetCounter() const { return counter_; }

private:
    int32_t counter_ = 0;
    int32_t attribute_ = 0;
};
