// A chest placed by the map's generators: weapons strike it until its hit points are used up,
// then it drops its item and blinks away. Picking the item up sets the box's flag, and a box
// whose flag is set does not come back.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>

class ItemBase;

// What a box's generator row gives.
struct TreasureBoxParams {
    int32_t flag = 0;
    RefObj<ItemBase> item;
    int32_t hitPoints = 3;
    bool appearAtOnce = false;
};
// Reads the row's item, flag (required: an undefined name ends the process), hp and
// immediately_appear_item from a SpriteGeneratorInfo. Without one (made by name alone) the box
// has no item and flag -1, which no game flag has.
TreasureBoxParams ReadTreasureBoxParams(const RefObj<SendValue>& value);

class TreasureBox : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kOpened = 1;
    static constexpr int32_t kSpringing = 2;
    static constexpr int32_t kDefaultHitPoints = 3;
    // Frames an open box blinks before it goes, and the drawn frames a strike shakes it.
    static constexpr int32_t kOpenFrames = 30;
    static constexpr int32_t kShakeFrames = 6;

    // item may be empty: the box then drops nothing.
    TreasureBox(int32_t flagId, RefObj<ItemBase> item);
    ~TreasureBox() override;

    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // Enemy and Mover, so that weapons find it.
    int32_t GetSpriteGroup() const override { return 0x88; }
    void Update() override;
    // A strike: the last one opens the box, the others shake it. Always taken.
    bool OnDammaged(Sprite* attacker, int32_t power) override;

    void SetHitPoints(int32_t hitPoints) { hitPoints_ = hitPoints; }
    void SetAppearAtOnce(bool on) { appearAtOnce_ = on; }
    int32_t GetState() const { return state_; }
    int32_t GetCounter() const { return counter_; }
    int32_t GetHitPoints() const { return hitPoints_; }
    int32_t GetShake() const { return shake_; }
    int32_t GetFlag() const { return flag_; }
    const RefObj<ItemBase>& GetItem() const { return item_; }

    // The generator's creator: parameters item, flag (required), hp and immediately_appear_item.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

protected:
    void LeaveMap();

    int32_t state_ = kClosed;
    int32_t counter_ = 0;

private:
    void DropItem();

    RefObj<ItemBase> item_;
    int32_t flag_ = 0;
    int32_t hitPoints_ = kDefaultHitPoints;
    int32_t shake_ = 0;
    bool appearAtOnce_ = false;
};
