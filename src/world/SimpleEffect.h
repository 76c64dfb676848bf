// Any animation of a character played once, after which the sprite leaves the map; and the small
// routines every effect shares: the play-once rule, the pools and adding to the running map.
#pragma once

#include "base/Log.h"
#include "base/RefObj.h"
#include "framework/Globals.h"
#include "framework/MemPoolFactory.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>

class SpriteCharacter;

namespace Effects {

// Shows the next picture of the animation; at its last picture the sprite leaves the map.
// True when it left.
bool PlayOnce(Sprite& sprite, const std::u16string& animation, int32_t& counter,
              int32_t framesPerImage);
// Queues the sprite for the running map; nothing while no map runs.
void AddToMap(const RefObj<Sprite>& sprite);
void RemoveFromMap(Sprite& sprite);
// The same, but nothing for a sprite already leaving (asked twice in one frame).
void RemoveFromMapOnce(Sprite& sprite);

// Puts the sprite at (x, y, z) and queues it for the running map; the sprite, for the caller to
// go on setting up.
template <class T> T* AddAt(RefObj<T> made, double x, double y, double z) {
    T* raw = made.Get();
    raw->SetX(x);
    raw->SetY(y);
    raw->SetZ(z);
    AddToMap(made.template CopyAsBase<Sprite>());
    return raw;
}

// A new T from the scene's pool; an empty handle, logged, while no scene publishes pools.
template <class T> RefObj<T> TakeFromPool() {
    MemPoolFactory* factory = CommonUse::GetMemPoolFactory();
    if (!factory) {
        LogError(u"Effects::TakeFromPool  no pools in this scene");
        return RefObj<T>();
    }
    return factory->New<T>();
}

} // namespace Effects

class SimpleEffect : public Mover {
public:
    SimpleEffect() = default;

    void Setup(SpriteCharacter* character, const std::u16string& animation, int32_t framesPerImage);
    void Update() override;
    int32_t GetSpriteGroup() const override { return groupBits_; }
    void SetGroupBits(int32_t bits) { groupBits_ = bits; }

private:
    int32_t counter_ = 0;
    int32_t framesPerImage_ = 1;
    std::u16string animation_;
    int32_t groupBits_ = 8;
};
