/*
 * Adds kInvincibleFrames of invincibility when the drink command arrives.
 */
#include "items/ItemSuperEnhanceDrug.h"

#include "framework/Globals.h"
#include "framework/HeroineServices.h"

namespace {

constexpr int32_t kDrink = 8;

void RegisterDrug() {
    InstanceGenerator::Register<ItemSuperEnhanceDrug>(u"ItemSuperEnhanceDrug");
}

const InstanceGenerator::Registrar registrar(&RegisterDrug);

} // namespace

void ItemSuperEnhanceDrug::OnCommand(Heroine* /*heroine*/, int32_t command, bool* /*closeWindow*/,
                                     AfterCloseAction* /*afterClose*/) {
    // The frames go to the player heroine, not to the heroine passed in, and the window flags are
    // left untouched. Without a player nothing happens.
    if (command == kDrink && PlayerHeroine) {
        HeroineAddInvincibleFrames(*PlayerHeroine, kInvincibleFrames);
    }
}
