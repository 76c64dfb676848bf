/*
 * Sprites of the key configuration, all drawn from the "key_conf" character. The row cursor only
 * shows its image. The chart pointer is moved over a chart's area and reports a picked cap, or a
 * cancel, through its callback before it takes itself off the map. The key caps are found by the
 * pointer through hit checking in group KeyChip::kGroup, and each cap keeps its image and scale by
 * setting them again in every Update.
 */
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "scenes/EventKeyConfig.h"
#include "ui/MenuCursor.h"

#include <algorithm>

namespace {

constexpr double kPointerStep = 6.0;
constexpr double kChipScale = 2.0;

const AnimationUses kShownAnimations(u"key_conf", {u"カーソル"});
// The pointer finds the caps by their attack rectangles.
const AnimationUses kTouchingAnimations(u"key_conf",
                                        {u"カーソル2", u"キーボード1", u"キーボード2",
                                         u"キーボード3", u"ジョイパッド1", u"ジョイパッド2"},
                                        AnimationUses::kTouching);

} // namespace

EventKeyConfig::Cursor::Cursor() {
    SetCharacter(FindSpriteCharacter(u"key_conf"));
}

void EventKeyConfig::Cursor::Update() {
    // Without the key_conf character the cursor sets no image.
    if (GetCharacter()) {
        SetImage(u"カーソル", 0);
    }
}

EventKeyConfig::Cursor2::Cursor2(const WorldRect* area, int32_t rowType, CaptureCallback callback)
    : area_(area), rowType_(rowType), callback_(callback) {
    SetCharacter(FindSpriteCharacter(u"key_conf"));
}

void EventKeyConfig::Cursor2::Update() {
    // When Animate returns true the counter is set back to 0, so the pointer's animation runs
    // again from its start.
    if (GetCharacter() && Animate(u"カーソル2", animationCounter_, 8, true)) {
        animationCounter_ = 0;
    }
    const int32_t input = MenuInputWord;
    // Each direction on its own, so diagonals combine; the pointer stays over the chart.
    if (input & MenuInput::kUp) {
        // Example: at y 10 with the area's top at 6, up gives max(4, 6) = 6, so the pointer stops
        // on the edge rather than leaving the chart.
        SetY(std::max(GetY() - kPointerStep, static_cast<double>(area_->top)));
    }
    if (input & MenuInput::kDown) {
        SetY(std::min(GetY() + kPointerStep, static_cast<double>(area_->bottom)));
    }
    if (input & MenuInput::kLeft) {
        SetX(std::max(GetX() - kPointerStep, static_cast<double>(area_->left)));
    }
    if (input & MenuInput::kRight) {
        SetX(std::min(GetX() + kPointerStep, static_cast<double>(area_->right)));
    }
    MapBase* map = CurrentMap.Get();
    // Decide wins over cancel when both are down. A decide with no cap under the pointer does
    // nothing and the pointer stays out; if it overlaps several caps, the callback runs once for
    // each of them.
    if ((input & MenuInput::kDecide) && !latch_) {
        std::vector<Sprite*> found;
        if (map) {
            HitChecker::FindOverlapping(this, *map, KeyChip::kGroup, false, found, nullptr,
                                        std::nullopt, 1.0);
        }
        bool picked = false;
        for (Sprite* sprite : found) {
            if (auto* chip = dynamic_cast<KeyChip*>(sprite)) {
                callback_(chip->GetCode(), rowType_);
                picked = true;
            }
        }
        if (picked) {
            // Removal happens only after a pick. The map is non-null here, because without a map
            // found stays empty and picked stays false.
            map->RemoveSprite(this);
        }
    } else if ((input & MenuInput::kCancel) && !latch_) {
        // Code -1 tells the callback that the chart was cancelled.
        callback_(-1, rowType_);
        if (map) {
            map->RemoveSprite(this);
        }
    }
    // Latched from this frame's keys, so a pick or a cancel needs the key released and pressed
    // again; holding it down does not repeat.
    latch_ = (input & (MenuInput::kDecide | MenuInput::kCancel)) != 0;
}

EventKeyConfig::KeyChip::KeyChip(const char16_t* animation, int32_t frame, int32_t code)
    : animation_(animation), frame_(frame), code_(code) {
    SetCharacter(FindSpriteCharacter(u"key_conf"));
    // Update sets the scale again every frame, keeping caps at twice size.
    SetScale(kChipScale);
}

void EventKeyConfig::KeyChip::Update() {
    if (GetCharacter()) {
        SetImage(animation_, static_cast<uint32_t>(frame_));
    }
    SetScale(kChipScale);
}
