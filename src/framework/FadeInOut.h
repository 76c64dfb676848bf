// A full-screen fade that covers or uncovers the picture and then calls back once: the fade-in
// when a scene starts and the fade-out before a scene change.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "framework/Sprite.h"

#include <cstdint>

class FadeInOut : public Sprite {
public:
    enum Mode : int32_t { kIn = 0, kOut = 1, kInDone = 2, kOutDone = 3 };
    using Callback = void (*)(void* context, RefObj<SendValue> value);

    FadeInOut(int32_t mode, Callback callback, void* context, int32_t step,
              RefObj<SendValue> value);

    // Info: the fade runs while a window holds the scenario map's mode.
    int32_t GetSpriteGroup() const override { return 16; }
    void Update() override;
    // Laid from the screen's top-left corner, whatever the map's projection says.
    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;

    int32_t GetState() const { return state_; }

private:
    int32_t state_;
    Callback callback_;
    RefObj<SendValue> value_;
    void* context_;
    int32_t counter_ = 0;
    int32_t step_;
    // The fade picture has no width to fit to the screen: nothing is drawn.
    bool unusable_ = false;
};
