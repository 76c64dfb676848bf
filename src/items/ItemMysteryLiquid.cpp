/*
 * Drinking the mystery liquid has no effect of its own. Command 8 closes the window and queues the
 * event at kLabel of kKey, and obtaining the liquid sets kTreasureFlag to 1.
 */
#include "items/ItemMysteryLiquid.h"

#include "data/ScriptUses.h"
#include "items/ItemEffects.h"

namespace {

constexpr int32_t kDrink = 8;
constexpr const char16_t* kTreasureFlag = u"Map08_TreasureMysteryLiquid";
constexpr char16_t kKey[] = u"エリーのイベント実行表";
constexpr char16_t kLabel[] = u"*謎の液体を飲む？";
const ScriptUses kDrinkEvent(kKey, kLabel, ScriptUse::kPlayer);

void RegisterLiquid() {
    InstanceGenerator::Register<ItemMysteryLiquid>(u"ItemMysteryLiquid");
}

const InstanceGenerator::Registrar registrar(&RegisterLiquid);

void AskToDrink(ItemBase* /*item*/) {
    ItemEffects::StartPlayerEvent(kKey, kLabel);
}

} // namespace

void ItemMysteryLiquid::OnCommand(Heroine* /*heroine*/, int32_t command, bool* closeWindow,
                                  AfterCloseAction* afterClose) {
    // Other commands leave the window and the after-close action untouched.
    if (command != kDrink) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    if (afterClose) {
        *afterClose = &AskToDrink;
    }
}

void ItemMysteryLiquid::OnObtained() {
    // The flag is set, not added to, so obtaining the liquid again leaves it at 1.
    ItemEffects::SetSpecificFlag(kTreasureFlag, 1);
}
