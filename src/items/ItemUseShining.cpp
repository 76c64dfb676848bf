/*
 * Draws the item-use glow for kLifetime updates, flickering between full and 0.8 scale. In
 * auto-expand mode it also grows each frame, and scripts adjust it through ReceiveShortCommand.
 */
#include "items/ItemUseShining.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/SimpleEffect.h"

namespace {

const std::u16string kGlow = u"アイテム使用時の輝き";
const AnimationUses kAnimations(u"item", {kGlow});

void RegisterShining() {
    InstanceGenerator::Register<ItemUseShining>(u"ItemUseShining");
}
const InstanceGenerator::Registrar registrar(&RegisterShining);

} // namespace

ItemUseShining::ItemUseShining() {
    SetCharacter(FindSpriteCharacter(u"item"));
}

void ItemUseShining::Update() {
    SetImage(kGlow, 0);
    // Every other frame a little smaller: the flicker.
    const double flicker = counter_ % 2 == 0 ? 1.0 : 0.8;
    // Auto-expand multiplies by counter + 1; for example, base 1.0 at counter 3 gives 1.0 * 0.8 *
    // 4 = 3.2.
    SetScale(autoExpand_ ? baseExtent_ * flicker * (counter_ + 1) : baseExtent_ * flicker);
    SetAlpha(kAlpha);
    // Removed on the update that brings the counter to kLifetime, that is, after 60 updates.
    if (++counter_ >= kLifetime) {
        Effects::RemoveFromMap(*this);
    }
}

void ItemUseShining::ReceiveShortCommand(const std::u16string& command,
                                         const ThreeTypesHolder& parameter) {
    if (command == u"base_extent") {
        baseExtent_ = parameter.GetDouble();
    } else if (command == u"auto_expand_mode") {
        autoExpand_ = true;
        // The parameter is not read for this command.
        counter_ = 0;
    }
}
