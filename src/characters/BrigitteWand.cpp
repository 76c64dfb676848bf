/*
 * Registers the wand under its class name and declares its one "brigitte" image, which it draws
 * each frame while copying its holder's visibility.
 */
#include "characters/BrigitteWand.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

void RegisterWand() {
    InstanceGenerator::Register<BrigitteWand>(u"BrigitteWand");
}
const InstanceGenerator::Registrar registrar(&RegisterWand);

const AnimationUses kAnimations(u"brigitte", {u"杖"});

} // namespace

BrigitteWand::BrigitteWand() {
    SetCharacter(FindSpriteCharacter(u"brigitte"));
}

BrigitteWand::~BrigitteWand() = default;

void BrigitteWand::Update() {
    // Without the character nothing is drawn and visibility is not updated.
    if (!GetCharacter()) {
        return;
    }
    // A wand with no owner keeps whatever visibility it had.
    if (const Sprite* holder = GetOwner()) {
        SetVisible(holder->IsVisible());
    }
    SetImage(u"杖", 0);
}
