/*
 * Drives the decorative bubble stream. The generator learns its owner's id, possibly later through
 * the CopyOwnerId callback. Each update it then either leaves the map once the owner is gone, or
 * now and then places a pooled small bubble at one of her body parts just in front of her. Each
 * small bubble then rises and ends on its own.
 */
#include "enemies/EnemyWaterGirlBubbleGenerator.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

namespace {

const AnimationUses kAnimations(u"krista", {u"泡"});
// Just in front of her.
constexpr double kBeforeOwner = 0.00001;
constexpr int32_t kFramesPerImage = 6;

} // namespace

EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubble::EnemyWaterGirlBubble() {
    SetCharacter(FindSpriteCharacter(u"krista"));
    SetAlpha(kAlpha);
}

void EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubble::Update() {
    // The first frame stays put; later frames move by rise_.
    if (counter_ > 0) {
        SetY(GetY() + rise_);
    }
    if (Animate(u"泡", counter_, kFramesPerImage, true)) {
        Effects::RemoveFromMap(*this);
    }
}

EnemyWaterGirlBubbleGenerator::EnemyWaterGirlBubbleGenerator(Sprite* owner) {
    SetOwner(owner);
    if (owner) {
        // If the owner has no id yet, GetId receives the callback and this generator, so ownerId_
        // can be filled in later.
        ownerId_ = owner->GetId(&CopyOwnerId, this);
    }
}

void EnemyWaterGirlBubbleGenerator::CopyOwnerId(RefObjId id, void* generator) {
    static_cast<EnemyWaterGirlBubbleGenerator*>(generator)->ownerId_ = id;
}

void EnemyWaterGirlBubbleGenerator::Update() {
    MapBase* map = CurrentMap.Get();
    // The generator does nothing until the owner's id is known.
    if (!map || ownerId_.IsNone()) {
        return;
    }
    if (!map->ContainsSprite(ownerId_, false)) {
        map->RemoveSprite(this);
        return;
    }
    // A bubble is made only when the random value is 0, so not every frame.
    if (GetRandomUpTo(5) != 0) {
        return;
    }
    const Sprite* owner = GetOwner();
    double x = 0.0, y = 0.0;
    owner->GetPartPosition(GetRandomUpTo(kPartCount - 1), x, y);
    RefObj<EnemyWaterGirlBubble> bubble = Effects::TakeFromPool<EnemyWaterGirlBubble>();
    if (EnemyWaterGirlBubble* b = bubble.Get()) {
        b->SetX(x);
        b->SetY(y);
        b->SetZ(owner->GetZ() - kBeforeOwner);
        map->AddSprite(bubble.CopyAsBase<Sprite>());
    }
}
