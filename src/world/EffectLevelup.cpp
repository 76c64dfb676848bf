/*
 * Loops the level-up animation, counting each finished pass and restarting the counter, and
 * removes itself after kPlays passes. Every update it copies its owner's position, with a slightly
 * smaller z so it draws in front.
 */
#include "world/EffectLevelup.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/SimpleEffect.h"

namespace {

const AnimationUses kAnimations(u"effect", {u"レベルアップ"});
constexpr double kBeforeFollowed = 0.0001;

} // namespace

EffectLevelup::EffectLevelup(Sprite* followed) {
    SetCharacter(FindSpriteCharacter(u"effect"));
    SetOwner(followed);
}

void EffectLevelup::Update() {
    if (Animate(u"レベルアップ", counter_, 1, true)) {
        ++playsDone_;
        counter_ = 0;
        if (playsDone_ >= kPlays) {
            Effects::RemoveFromMap(*this);
        }
    }
    // Following continues in the same update as the removal, and stops once the owner is cleared.
    if (const Sprite* followed = GetOwner()) {
        SetX(followed->GetX());
        SetY(followed->GetY());
        SetZ(followed->GetZ() - kBeforeFollowed);
    }
}
