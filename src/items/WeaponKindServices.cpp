// Which item's entity struck: the walls and the fire jet yield only to particular ones.
#include "framework/WeaponServices.h"
#include "items/ItemBomb.h"
#include "items/ItemWaterBalloon.h"
#include "items/ItemWoodHammer.h"

bool IsHammerEntity(const Sprite& sprite) {
    return dynamic_cast<const ItemWoodHammer::WoodHammerEntity*>(&sprite) != nullptr;
}

bool IsBombBlast(const Sprite& sprite) {
    return dynamic_cast<const ItemBomb::BombBlast*>(&sprite) != nullptr;
}

bool IsWaterBalloonSplash(const Sprite& sprite) {
    return dynamic_cast<const ItemWaterBalloon::WaterBalloonSplash*>(&sprite) != nullptr;
}
