/*
 * Makes the sprites Brigitte's code needs around her wand: a wand bound to its holder, and fire
 * balls taken from the shared pool and put on the map.
 */
#include "framework/BrigitteServices.h"

#include "characters/BrigitteFireBall.h"
#include "characters/BrigitteWand.h"
#include "data/ClassUses.h"
#include "world/SimpleEffect.h"

namespace {

// She carries her own wand.
const ClassUses kWand(u"BrigitteWand");

} // namespace

// The wand is returned and not put on the map here; unlike a thrown ball, the caller must add it.
RefObj<Sprite> MakeBrigitteWand(Sprite& holder) {
    RefObj<BrigitteWand> wand(new BrigitteWand);
    wand.Get()->SetOwner(&holder);
    return wand.CopyAsBase<Sprite>();
}

bool ThrowBrigitteFireBall(Sprite& wand, int32_t directionCode, int32_t targetMask) {
    RefObj<BrigitteFireBall> ball = Effects::TakeFromPool<BrigitteFireBall>();
    BrigitteFireBall* b = ball.Get();
    // An empty handle means the pool gave no ball; false tells the caller nothing was thrown.
    if (!b) {
        return false;
    }
    // The ball's owner is the wand, not the wand's holder.
    b->SetOwner(&wand);
    b->SetTargetMask(targetMask);
    b->SetDirectionCode(directionCode);
    Effects::AddToMap(ball.CopyAsBase<Sprite>());
    return true;
}
