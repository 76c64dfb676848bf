/*
 * Registers the bug glass behaviour, whose first held update shows a MapD06's hidden layer.
 */
#include "items/ItemBugGlass.h"

#include "framework/Globals.h"
#include "world/MapD06.h"

namespace {

void RegisterBugGlass() {
    InstanceGenerator::Register<ItemBugGlass>(u"ItemBugGlass");
}

const InstanceGenerator::Registrar registrar(&RegisterBugGlass);

} // namespace

void ItemBugGlass::OnHeldUpdate(Heroine* /*heroine*/) {
    if (done_) {
        return;
    }
    if (auto* map = dynamic_cast<MapD06*>(CurrentMap.Get())) {
        map->ShowHiddenLayer();
    }
    // Set on the first run even on another map, so that run is spent there.
    done_ = true;
}
