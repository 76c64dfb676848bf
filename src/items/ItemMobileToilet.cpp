/*
 * On Use, replaces any ItemCapture sprites on the current map with one new capture that holds the
 * toilet's owning item. It then queues the toilet's item event to run after the window closes. The
 * capture is given the heroine's own list handle for that item, which OwnedHandle finds.
 */
#include "items/ItemMobileToilet.h"

#include "base/Log.h"
#include "data/ClassUses.h"
#include "data/ScriptUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "items/ItemBase.h"
#include "items/ItemCapture.h"
#include "items/ItemEffects.h"

#include <typeinfo>
#include <vector>

namespace {

constexpr int32_t kUse = 2;
const ScriptUses kUseEvent(ItemMobileToilet::kScript, ItemMobileToilet::kLabel, ScriptUse::kPlayer);
const ClassUses kCapture(u"ItemCapture");

void RegisterMobileToilet() {
    InstanceGenerator::Register<ItemMobileToilet>(u"ItemMobileToilet");
}

const InstanceGenerator::Registrar registrar(&RegisterMobileToilet);

void StartToiletEvent(ItemBase* /*item*/) {
    ItemEffects::StartPlayerEvent(ItemMobileToilet::kScript, ItemMobileToilet::kLabel);
}

// The handle of her list that owns the item; empty when she does not own it.
RefObj<ItemBase> OwnedHandle(const Heroine* heroine, const ItemBase* item) {
    // The match is by pointer; a null heroine or item, or an item not in her list, gives an empty
    // handle.
    if (heroine && item) {
        for (const RefObj<ItemBase>& owned : HeroineItemList(*heroine)) {
            if (owned.Get() == item) {
                return owned;
            }
        }
    }
    return RefObj<ItemBase>();
}

} // namespace

void ItemMobileToilet::OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                                 AfterCloseAction* afterClose) {
    if (command != kUse) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    if (MapBase* map = CurrentMap.Get()) {
        std::vector<Sprite*> captures;
        // Captures already on the map are collected and removed before the new one is added, so
        // repeated uses do not pile them up.
        map->CollectSpritesByType(captures, typeid(ItemCapture), true, false);
        for (Sprite* capture : captures) {
            map->RemoveSprite(capture);
        }
        map->AddSprite(RefObj<Sprite>(new ItemCapture(OwnedHandle(heroine, GetOwner()))));
    } else {
        // Without a map no capture is made, but the event is still queued below.
        LogError(u"ItemMobileToilet::OnCommand no map for the capture");
    }
    if (afterClose) {
        *afterClose = &StartToiletEvent;
    }
}
