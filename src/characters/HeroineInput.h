// The offer to skip a scripted scene with the item key.
#pragma once

#include "base/RefObj.h"
#include "characters/Heroine.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <string>

// While her event runs: "スキップ:アイテムボタン" at the bottom right; a new press of the item
// key closes the event's message windows and sends her script to the label.
class Heroine::SceneSkipChecker : public Sprite {
public:
    SceneSkipChecker(Heroine* heroine, std::u16string label);
    ~SceneSkipChecker() override;

    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    // Info: it runs while windows hold the map.
    int32_t GetSpriteGroup() const override { return 16; }
    void Update() override;

    double GetTextY() const { return textY_; }
    const std::u16string& GetLabel() const { return label_; }

    // Takes every checker off the current map.
    static void RemoveAll();

private:
    RefObjId textId_;
    Heroine* heroine_;
    std::u16string label_;
    double textX_ = 560.0;
    double textY_ = 560.0;
    int32_t fontSize_ = 16;
    // A key already held when the offer appears does not skip.
    bool keyLatch_ = true;
};
