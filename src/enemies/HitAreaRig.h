// A set of free hit areas on the parts of one sprite, switched on and off together and handing
// what they hit to one callback: the weapons that bosses and skeletons hold.
#pragma once

#include "base/RefObj.h"
#include "framework/IndependenceHitarea.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class HitAreaRig {
public:
    // One area on each part of owner, requesting hits against the groups of targetMask (the
    // first hit only); they start disabled. False, with a log line, without pools or a map.
    bool Make(Sprite& owner, std::initializer_list<int32_t> parts, int32_t targetMask,
              IndependenceHitarea::HitCallback hit);
    bool IsMade() const { return made_; }
    // Enabled areas request a hit every frame.
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled_; }
    // Stops the areas and takes them off the map.
    void Release();
    const std::vector<IndependenceHitarea*>& Areas() const { return areas_; }

private:
    std::vector<IndependenceHitarea*> areas_;
    bool made_ = false;
    bool enabled_ = false;
};
