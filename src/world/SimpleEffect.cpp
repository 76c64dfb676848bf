/*
 * Gives effects a play-once step, and add and remove helpers that act on whichever map is running.
 * SimpleEffect plays one animation through these helpers.
 */
#include "world/SimpleEffect.h"

#include "framework/MapBase.h"

namespace Effects {

bool PlayOnce(Sprite& sprite, const std::u16string& animation, int32_t& counter,
              int32_t framesPerImage) {
    if (!sprite.Animate(animation, counter, framesPerImage, true)) {
        return false;
    }
    // The sprite leaves only through the running map's removal. While no map runs, PlayOnce still
    // returns true at the last picture.
    RemoveFromMap(sprite);
    return true;
}

void AddToMap(const RefObj<Sprite>& sprite) {
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(sprite);
    }
}

void RemoveFromMap(Sprite& sprite) {
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(&sprite);
    }
}

void RemoveFromMapOnce(Sprite& sprite) {
    if (!sprite.IsRemoved()) {
        RemoveFromMap(sprite);
    }
}

} // namespace Effects

void SimpleEffect::Setup(SpriteCharacter* character, const std::u16string& animation,
                         int32_t framesPerImage) {
    SetCharacter(character);
    animation_ = animation;
    framesPerImage_ = framesPerImage;
}

void SimpleEffect::Update() {
    // Setup must set the character and animation before the first Update. The result is not
    // needed, since the sprite has left once it is true.
    Effects::PlayOnce(*this, animation_, counter_, framesPerImage_);
}
