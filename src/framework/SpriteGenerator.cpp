/*
 * Makes sprites through a creator callback at its own position. It makes one on the first frame it
 * is active. Unless it is one-shot or its period is below 1, it makes another each time the last
 * one made is gone from the map, wait_ frames have passed and a random draw comes out 0. Generate
 * builds, offsets and adds the sprite and records its id, which Update checks.
 */
#include "framework/SpriteGenerator.h"

#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

#include <cmath>

SpriteGenerator::SpriteGenerator(Creator creator, int32_t period, int32_t wait, int32_t type,
                                 bool oneShot, RefObj<SendValue> value)
    : period_(period), wait_(wait), creator_(std::move(creator)), value_(std::move(value)),
      type_(type), oneShot_(oneShot) {}

bool SpriteGenerator::IsNearCamera() const {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return false;
    }
    const MapPoint camera = map->GetCamera();
    // The box grows with depth: at z 0 it reaches 400 across and 300 down from the camera point,
    // at z 1 it reaches 800 and 600.
    const double reach = GetZ() + 1.0;
    return std::abs(GetX() - camera.x) <= 400.0 * reach &&
           std::abs(GetY() - camera.y) <= 300.0 * reach;
}

void SpriteGenerator::Update() {
    if (type_ == kNearCamera) {
        if (!IsNearCamera()) {
            return;
        }
    } else if (type_ != kAnywhere) {
        // A type other than kNearCamera or kAnywhere never generates anything.
        return;
    }
    MapBase* map = CurrentMap.Get();
    if (firstTime_) {
        Generate();
        firstTime_ = false;
        if (oneShot_ && map) {
            map->RemoveSprite(this);
        }
        return;
    }
    if (period_ < 1) {
        return;
    }
    if (!lastGeneratedId_.IsNone() && map && map->ContainsSprite(lastGeneratedId_, false)) {
        return;
    }
    // Cleared once the last sprite has left, so counting starts again from the counter_ that
    // Generate zeroed. With wait_ 2, two frames count up to 2 and the third draws.
    lastGeneratedId_ = RefObjId{};
    if (counter_ < wait_) {
        ++counter_;
    } else if (GetRandomUpTo(period_) == 0) {
        Generate();
        counter_ = 0;
    }
}

void SpriteGenerator::Generate() {
    if (!creator_) {
        return;
    }
    RefObj<Sprite> made = creator_(value_);
    Sprite* sprite = made.Get();
    MapBase* map = CurrentMap.Get();
    if (!sprite || !map) {
        return;
    }
    sprite->SetX(sprite->GetX() + GetX());
    sprite->SetY(sprite->GetY() + GetY());
    sprite->SetZ(sprite->GetZ() + GetZ());
    map->AddSprite(made);
    lastGenerated_ = made;
    lastGeneratedId_ = sprite->GetId();
}
