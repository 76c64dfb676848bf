/*
 * Registers the capture and answers its two text commands; any other command is ignored.
 */
#include "items/ItemCapture.h"

#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "items/ItemBase.h"

#include <utility>

namespace {

void RegisterCapture() {
    InstanceGenerator::Register<ItemCapture>(u"ItemCapture");
}

const InstanceGenerator::Registrar registrar(&RegisterCapture);

} // namespace

ItemCapture::ItemCapture(RefObj<ItemBase> item) : item_(std::move(item)) {}

ItemBase* ItemCapture::GetCapturedItem() const {
    return item_.Get();
}

void ItemCapture::ReceiveShortCommand(const std::u16string& command,
                                      const ThreeTypesHolder& /*parameter*/) {
    if (command == u"remove_item") {
        // Taken once: a second request finds nothing to take.
        ItemBase* item = item_.Get();
        if (item && PlayerHeroine) {
            HeroineRemoveItem(*PlayerHeroine, item);
        }
        // Released even without a player, so the capture drops the item either way.
        item_.Release();
    } else if (command == u"kill") {
        if (MapBase* map = CurrentMap.Get()) {
            // Only the current map is asked; with no map, nothing happens.
            map->RemoveSprite(this);
        }
    }
}
