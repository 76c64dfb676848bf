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
    // A group bit of its own. A scenario map updates only sprites with a bit in its mode, so a
    // generator of group 0 would never make anything there; this bit is in the mask of the
    // running world (-1) and in none of the named groups, so windows and events pause the
    // generators and no hit request or collection by group finds them.
    static constexpr int32_t kGroup = 0x10000;
    using Creator = std::function<RefObj<Sprite>(RefObj<SendValue> value)>;

    SpriteGenerator(Creator creator, int32_t period, int32_t wait, int32_t type, bool oneShot,
                    RefObj<SendValue> value);

    int32_t GetSpriteGroup() const override { return kGroup; }
    void Update() override;
    // Makes a sprite at the generator's place (its own x, y and z are offsets) and adds it.
    virtual void Generate();

    const RefObj<Sprite>& GetLastGenerated() const { return lastGenerated_; }
    int32_t GetPeriod() const { return period_; }
    int32_t GetWait() const { return wait_; }
    int32_t GetType() const { return type_; }
    bool IsOneShot() const { return oneShot_; }
    const RefObj<SendValue>& GetValue() const { return value_; }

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
