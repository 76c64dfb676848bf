/*
 * Builds the water girl's bubble sprites: a generator bound to its owner, and a pooled attack
 * bubble thrown at an angle.
 */
#include "framework/KristaServices.h"

#include "data/SpriteGroup.h"
#include "enemies/EnemyWaterGirlAttackBubble.h"
#include "enemies/EnemyWaterGirlBubbleGenerator.h"
#include "world/SimpleEffect.h"

RefObj<Sprite> MakeWaterBubbleStream(Sprite& owner) {
    // The generator is returned but not added to any map here.
    return RefObj<Sprite>(new EnemyWaterGirlBubbleGenerator(&owner));
}

bool ThrowMemberWaterBubble(double x, double y, double z, double angle) {
    RefObj<EnemyWaterGirlAttackBubble1> bubble =
        Effects::TakeFromPool<EnemyWaterGirlAttackBubble1>();
    EnemyWaterGirlAttackBubble1* b = bubble.Get();
    // An empty pool gives no bubble, and the throw reports false.
    if (!b) {
        return false;
    }
    // Launched with SpriteGroup::kEnemy before it is positioned and added to the map.
    b->Launch(angle, SpriteGroup::kEnemy);
    b->SetX(x);
    b->SetY(y);
    b->SetZ(z);
    Effects::AddToMap(bubble.CopyAsBase<Sprite>());
    return true;
}
