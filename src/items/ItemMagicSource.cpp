/*
 * Gives the magic source two effects. Drinking it (command 8) calls the mysterious fruit's
 * HoldMeters, and obtaining it starts the event at kLabel of kKey at once, with no window
 * involved.
 */
#include "items/ItemMagicSource.h"

#include "data/ScriptUses.h"
#include "items/ItemEffects.h"
#include "items/ItemMysteriousFruit.h"

namespace {

constexpr int32_t kDrink = 8;
constexpr char16_t kKey[] = u"ブリジットのイベント実行表";
constexpr char16_t kLabel[] = u"*魔力の源イベント";
const ScriptUses kFound(kKey, kLabel, ScriptUse::kPlayer);

void RegisterMagicSource() {
    InstanceGenerator::Register<ItemMagicSource>(u"ItemMagicSource");
}

const InstanceGenerator::Registrar registrar(&RegisterMagicSource);

} // namespace

void ItemMagicSource::OnCommand(Heroine* /*heroine*/, int32_t command, bool* /*closeWindow*/,
                                AfterCloseAction* /*afterClose*/) {
    // Other commands do nothing, and the window and after-close arguments are never touched.
    if (command == kDrink) {
        ItemMysteriousFruit::HoldMeters();
    }
}

void ItemMagicSource::OnObtained() {
    ItemEffects::StartPlayerEvent(kKey, kLabel);
}
