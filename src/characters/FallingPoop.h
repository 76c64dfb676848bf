// Something that drops from a character and falls out of view, made by scripts by class name: it
// shows image 0 of its animation in the look of the sprite whose script made it.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>

class FallingPoop : public Mover, public InstanceGenerator {
public:
    // It falls 0, 1, 2 ... 19 pixels on its first updates and leaves on the 20th.
    static constexpr double kLastSpeed = 20.0;

    FallingPoop(SpriteCharacter* character, const std::u16string& animation);

    void Update() override;
    int32_t GetSpriteGroup() const override { return 0x808; }

private:
    std::u16string animation_;
    double fallSpeed_ = 0.0;
};
