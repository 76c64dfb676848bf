/*
 * A booth sprite for the mobile toilet's event, drawn from the "item" character with one fixed
 * picture.
 */
#include "items/ItemMobileToiletUsingEntity.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

constexpr char16_t kPicture[] = u"アイテム_携帯トイレ(使用中)";
const AnimationUses kAnimations(u"item", {kPicture});

void RegisterBooth() {
    InstanceGenerator::Register<ItemMobileToiletUsingEntity>(u"ItemMobileToiletUsingEntity");
}

const InstanceGenerator::Registrar registrar(&RegisterBooth);

} // namespace

ItemMobileToiletUsingEntity::ItemMobileToiletUsingEntity() {
    SetCharacter(FindSpriteCharacter(u"item"));
}

void ItemMobileToiletUsingEntity::Update() {
    // The same frame, 0, is set on every update, so the picture never animates.
    SetImage(kPicture, 0);
}
