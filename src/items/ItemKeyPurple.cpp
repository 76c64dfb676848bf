/*
 * Registers the purple key behaviour; obtaining the key starts the player's event at the label of
 * this script entry.
 */
#include "items/ItemKeyPurple.h"

#include "data/ScriptUses.h"
#include "items/ItemEffects.h"

namespace {

constexpr char16_t kKey[] = u"ミレーネ_イベント実行表";
constexpr char16_t kLabel[] = u"*紫の鍵イベント1";
const ScriptUses kFound(kKey, kLabel, ScriptUse::kPlayer);

void RegisterKeyPurple() {
    InstanceGenerator::Register<ItemKeyPurple>(u"ItemKeyPurple");
}

const InstanceGenerator::Registrar registrar(&RegisterKeyPurple);

} // namespace

void ItemKeyPurple::OnObtained() {
    ItemEffects::StartPlayerEvent(kKey, kLabel);
}
