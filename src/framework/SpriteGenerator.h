// A sprite that makes one class of sprite when the camera comes near it (or anywhere): once, or
// again after the last one made has left the map, a wait, and a random draw of 1 in period + 1
// each frame.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <functional>

class SpriteGenerator : public Sprite {
public:
    enum Type : int32_t { kNearCamera = 0, kAnywhere = 1 };
    using Creator = std::function<RefObj<Sprite>(RefObj<SendValue> value)>;

    SpriteGenerator(Creator creator, int32_t period, int32_t wait, int32_t type, bool oneShot,
                    RefObj<SendValue> value);

    void Update() override;
    // Makes a sprite at the generator's place (its own x, y and z are offsets) and adds it.
    virtual void Generate();

    const RefObj<Sprite>& GetLastGenerated() const { return lastGenerated_; }

private:
    bool IsNearCamera() const;

    int32_t period_;
    int32_t wait_;
    int32_t counter_ = 0;
    RefObj<Sprite> lastGenerated_;
    RefObjId lastGeneratedId_;
    Creator creator_;
    RefObj<SendValue> value_;
    bool firstTime_ = true;
    int32_t type_;
    bool oneShot_;
};
