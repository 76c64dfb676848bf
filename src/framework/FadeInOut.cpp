/*
 * Runs a full-screen cover as a sprite on the current map. Each Update fits the fade picture to
 * the screen's width and moves its alpha by step, toward clear in kIn or toward opaque in kOut.
 * The update after a mode reaches its done state calls the callback and takes the sprite off the
 * map.
 */
#include "framework/FadeInOut.h"

#include "base/Log.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

FadeInOut::FadeInOut(int32_t mode, Callback callback, void* context, int32_t step,
                     RefObj<SendValue> value)
    : state_(mode), callback_(callback), value_(std::move(value)), context_(context), step_(step) {
    SetCharacter(FindSpriteCharacter(u"info"));
    if (GetCharacter()) {
        SetImage(u"fade", 0);
    }
    const MapBase* map = CurrentMap.Get();
    // Set 0.1 past the camera's depth, or at 0.1 when there is no map.
    SetZ((map ? map->GetCamera().z : 0.0) + 0.1);
}

void FadeInOut::Update() {
    if (GetCharacter()) {
        SetImage(u"fade", 0);
    }
    const SpriteDefinition* picture = GetCurrentDefinition();
    const int32_t pictureWidth = picture ? picture->image.width : 0;
    const MapBase* map = CurrentMap.Get();
    const int32_t screenWidth = map ? map->GetScreenWidth() : 0;
    if (pictureWidth > 0) {
        // A whole-number ratio: a 640-wide screen and a 64-wide picture give scale 10.
        SetScale(screenWidth / pictureWidth);
    } else if (!unusable_) {
        unusable_ = true;
        LogError(u"FadeInOut::Update  no fade picture with a width: the fade is not drawn");
    }
    switch (state_) {
    case kIn: {
        // Step 16 gives alpha 255, 239, ..., 15. Since 15 is below 16, alpha drops to 0 and the
        // fade ends on the 16th update. A step of 0 never ends.
        const int32_t alpha = 255 - counter_ % 256;
        if (alpha < step_) {
            SetAlpha(0);
            state_ = kInDone;
        } else {
            SetAlpha(static_cast<uint8_t>(alpha));
        }
        counter_ += step_;
        break;
    }
    case kOut: {
        // Mirrors kIn: step 16 climbs 0, 16, ..., 240, and 240 passes 239, so it becomes 255.
        const int32_t alpha = counter_ % 256;
        if (alpha > 255 - step_) {
            SetAlpha(255);
            state_ = kOutDone;
        } else {
            SetAlpha(static_cast<uint8_t>(alpha));
        }
        counter_ += step_;
        break;
    }
    default: {
        // Taken out before the call, so it runs once even if the map runs the fade again.
        const Callback callback = std::exchange(callback_, nullptr);
        if (callback) {
            callback(context_, value_);
        }
        if (MapBase* current = CurrentMap.Get()) {
            current->RemoveSprite(this);
        }
        counter_ += step_;
        break;
    }
    }
}

void FadeInOut::Draw(int32_t, int32_t, int32_t, int32_t, double scale, double angle, int32_t handle,
                     int32_t transparent, int32_t) {
    if (unusable_) {
        return;
    }
    Sprite::Draw(0, 0, 0, 0, scale, angle, handle, transparent, 0);
}
