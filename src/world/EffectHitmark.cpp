/*
 * A pooled hit flash that plays its animation once. SpawnHitmark takes one from the pool and adds
 * it to the map at a point, and SpawnHitmarkAtMover places it at a mover's position, slightly
 * nearer than the mover.
 */
#include "world/EffectHitmark.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/SimpleEffect.h"

namespace {

const AnimationUses kAnimations(u"effect", {u"ヒット"});
// Smaller z is nearer: the mark is drawn over the mover it marks.
constexpr double kBeforeMover = 0.001;

} // namespace

EffectHitmark::EffectHitmark() {
    SetCharacter(FindSpriteCharacter(u"effect"));
}

void EffectHitmark::Update() {
    Effects::PlayOnce(*this, u"ヒット", counter_, 1);
}

namespace CommonUse {

void SpawnHitmark(double x, double y, double z) {
    RefObj<EffectHitmark> mark = Effects::TakeFromPool<EffectHitmark>();
    // When the pool yields nothing, no mark is spawned.
    if (EffectHitmark* m = mark.Get()) {
        m->SetX(x);
        m->SetY(y);
        m->SetZ(z);
        Effects::AddToMap(mark.CopyAsBase<Sprite>());
    }
}

void SpawnHitmarkAtMover(const Mover& mover) {
    SpawnHitmark(mover.GetX(), mover.GetY(), mover.GetZ() - kBeforeMover);
}

} // namespace CommonUse
