// What a sprite generator hands to the class it creates: the class name and the row's named
// parameters (empty for party members).
#pragma once

#include "data/ThreeTypesHolder.h"
#include "framework/SendValue.h"

#include <string>
#include <utility>

class Sprite;

namespace CommonUse {

class SpriteGeneratorInfo : public SendValue {
public:
    SpriteGeneratorInfo() = default;
    SpriteGeneratorInfo(std::u16string className, ParamMap params)
        : className(std::move(className)), params(std::move(params)) {}

    std::u16string className;
    ParamMap params;
    // The sprite whose script made the value ("#generate_sprite"), null from a map generator.
    Sprite* generatingSprite = nullptr;
};

} // namespace CommonUse
