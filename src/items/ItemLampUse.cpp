/*
 * A lamp sprite for the player's event whose one action is the "use" command, which lights the
 * current map when that map is a MapD08.
 */
#include "items/ItemLampUse.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "world/MapD08.h"

namespace {

constexpr char16_t kPicture[] = u"アイテム_ランプ";
const AnimationUses kAnimations(u"item", {kPicture});

void RegisterLampUse() {
    InstanceGenerator::Register<ItemLampUse>(u"ItemLampUse");
}

const InstanceGenerator::Registrar registrar(&RegisterLampUse);

} // namespace

ItemLampUse::ItemLampUse() {
    SetCharacter(FindSpriteCharacter(u"item"));
}

void ItemLampUse::Update() {
    SetImage(kPicture, 0);
}

void ItemLampUse::ReceiveShortCommand(const std::u16string& command,
                                      const ThreeTypesHolder& /*parameter*/) {
    // Any other command is ignored, as is the parameter, and "use" does nothing on a map that is
    // not a MapD08.
    if (command != u"use") {
        return;
    }
    if (auto* floor = dynamic_cast<MapD08*>(CurrentMap.Get())) {
        floor->Light();
    }
}
