/*
 * Chooses which of two item events runs once the lamp's window closes, and makes that choice when
 * the lamp is used. An unlit MapD08 gets the dark-floor label, and any other map gets the
 * elsewhere label.
 */
#include "items/ItemLamp.h"

#include "data/ScriptUses.h"
#include "framework/Globals.h"
#include "items/ItemEffects.h"
#include "world/MapD08.h"

namespace {

constexpr int32_t kUse = 2;
const ScriptUses kDarkFloor(ItemLamp::kScript, ItemLamp::kDarkFloorLabel, ScriptUse::kPlayer);
const ScriptUses kElsewhere(ItemLamp::kScript, ItemLamp::kElsewhereLabel, ScriptUse::kPlayer);

void RegisterLamp() {
    InstanceGenerator::Register<ItemLamp>(u"ItemLamp");
}

const InstanceGenerator::Registrar registrar(&RegisterLamp);

void LightDarkFloor(ItemBase* /*item*/) {
    ItemEffects::StartPlayerEvent(ItemLamp::kScript, ItemLamp::kDarkFloorLabel);
}

void SayNotHere(ItemBase* /*item*/) {
    ItemEffects::StartPlayerEvent(ItemLamp::kScript, ItemLamp::kElsewhereLabel);
}

} // namespace

void ItemLamp::OnCommand(Heroine* /*heroine*/, int32_t command, bool* closeWindow,
                         AfterCloseAction* afterClose) {
    // Only command 2 (kUse) acts; any other command leaves the window and the after-close action
    // untouched.
    if (command != kUse) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    const auto* floor = dynamic_cast<const MapD08*>(CurrentMap.Get());
    if (afterClose) {
        *afterClose = floor && !floor->IsLit() ? &LightDarkFloor : &SayNotHere;
    }
}
