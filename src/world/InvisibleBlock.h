// An invisible object that keeps the party out of its place: every member overlapping it is set
// 16 pixels to its side, after the characters have moved.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Sprite.h"

class InvisibleBlock : public Sprite, public InstanceGenerator {
public:
    static constexpr double kPushOut = 16.0;

    explicit InvisibleBlock(const RefObj<SendValue>& info = RefObj<SendValue>());

    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
};
