/*
 * Registers the diary's behaviour class and handles its two window commands. Save or Load first
 * closes every item window found in the info sprite group of the current map and removes it from
 * the map. Then a save/load window in the matching mode is added to that map. Any other command,
 * or a call made while there is no current map, changes nothing.
 */
#include "items/ItemDiary.h"

#include "base/Log.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "ui/ItemWindow.h"
#include "ui/SaveLoadWindow.h"

#include <vector>

namespace {

// Sprite group that the open item windows are collected from.
constexpr int32_t kInfoGroup = 16;

void RegisterDiary() {
    InstanceGenerator::Register<ItemDiary>(u"ItemDiary");
}

// Hands RegisterDiary to the generator's registrar; the registered name is what an item id must
// match to get this behaviour.
const InstanceGenerator::Registrar registrar(&RegisterDiary);

// The item window that chose the command must not stay under the save window.
void CloseItemWindows(MapBase& map) {
    std::vector<Sprite*> info;
    map.CollectSpritesByGroup(info, kInfoGroup, false);
    for (Sprite* sprite : info) {
        if (auto* window = dynamic_cast<ItemWindow*>(sprite)) {
            window->CloseImmediately();
            map.RemoveSprite(window);
        }
    }
}

} // namespace

void ItemDiary::OnCommand(Heroine* /*heroine*/, int32_t command, bool* /*closeWindow*/,
                          AfterCloseAction* /*afterClose*/) {
    if (command != kSave && command != kLoad) {
        return;
    }
    MapBase* map = CurrentMap.Get();
    if (!map) {
        LogError(u"ItemDiary::OnCommand  no map for the save window");
        return;
    }
    CloseItemWindows(*map);
    // kSave (32) maps to the window's save mode; kLoad (64), the only other value that gets past
    // the first check, maps to its load mode.
    const int32_t mode = command == kSave ? SaveLoadWindow::kSave : SaveLoadWindow::kLoad;
    map->AddSprite(RefObj<Sprite>(new SaveLoadWindow(mode, true)));
}
