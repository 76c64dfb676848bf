/*
 * Turns the scroll's Use command into a floor menu, and the menu's choice into a transfer.
 * OnCommand only closes the item window and queues OpenMenuOf to run once it has closed.
 * OpenMenuOf reaches OpenFloorMenu, which pushes the Info mode and adds the menu and its caption
 * to the map. OnCommandSelected undoes both. For a listed floor it then starts the item event,
 * hands the event the scene name in a variable, and spends the scroll.
 */
#include "items/ItemScrollOfTransfer.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "data/ScriptUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/ScenarioSceneServices.h"
#include "items/ItemBase.h"
#include "script/TFCommandMoverCommon.h"
#include "ui/TitleWindow.h"
#include "world/MapScenarioCommon.h"

#include <algorithm>
#include <array>

namespace {

// This map mode is held while the menu is open, and OnCommandSelected pops it whatever the choice.
constexpr int32_t kInfoMode = 16;
constexpr double kMenuX = 300.0, kMenuY = 150.0, kMenuDepth = -0.1;

const std::u16string kItemEvents = u"アイテム使用";
const std::u16string kTransferLabel = u"*転送の巻物";
const std::u16string kFloorVariable = u"next_floor_class_name";
// Its event ends by leaving the scene; the floor's name is set after its first statement is
// fetched, so that statement must not use it.
const ScriptUses kTransferEvent(kItemEvents, kTransferLabel, ScriptUse::kPlayerLeaving,
                                kFloorVariable);

// Indexed by floor - 1, so floor 1 is the first entry and floor 10 the last.
const std::array<const char16_t*, ItemScrollOfTransfer::kLastFloor> kDestinations = {
    u"EventMapD01", u"EventMapD02", u"EventMapD03", u"EventMapD04", u"EventMapD05",
    u"EventMapD06", u"EventMapD07", u"EventMapD08", u"EventMapD09", u"EventMapD10"};

void RegisterTransfer() {
    InstanceGenerator::Register<ItemScrollOfTransfer>(u"ItemScrollOfTransfer");
}
const InstanceGenerator::Registrar registrar(&RegisterTransfer);

// Runs while the heroine still owns the scroll: its behaviour opens the menu.
void OpenMenuOf(ItemBase* item) {
    auto* scroll = item ? dynamic_cast<ItemScrollOfTransfer*>(item->GetBehaviour().Get()) : nullptr;
    if (!scroll) {
        LogError(u"ItemScrollOfTransfer  the selected item is no scroll of transfer");
        return;
    }
    scroll->OpenFloorMenu();
}

} // namespace

ItemScrollOfTransfer::~ItemScrollOfTransfer() = default;

std::vector<CommandItem> ItemScrollOfTransfer::FloorEntries(int32_t floor, int32_t deepest) {
    std::vector<CommandItem> entries;
    // The list stops at kLastFloor even if she has gone deeper. For example, floor 3 with deepest
    // 4 gives entries 1, 2 and 4.
    for (int32_t i = 1; i <= std::min(deepest, kLastFloor); ++i) {
        if (i != floor) {
            entries.emplace_back(i, FormatWide(u"地下%d階", i));
        }
    }
    // This happens only when no other floor qualifies, for example on floor 1 with deepest 1, or
    // with deepest 0.
    if (entries.empty()) {
        entries.emplace_back(kStayId, kStayLabel);
    }
    return entries;
}

std::u16string ItemScrollOfTransfer::Destination(int32_t floor) {
    // kStayId (-1) lands here, so the stay entry yields an empty name and OnCommandSelected stops
    // after restoring the map.
    if (floor < 1 || floor > kLastFloor) {
        return u"";
    }
    return kDestinations[static_cast<size_t>(floor - 1)];
}

Sprite* ItemScrollOfTransfer::GetTitleWindow() const {
    return titleWindow_.Get();
}

void ItemScrollOfTransfer::OnCommand(Heroine* /*heroine*/, int32_t command, bool* closeWindow,
                                     AfterCloseAction* afterClose) {
    if (command != kUse) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    if (afterClose) {
        *afterClose = &OpenMenuOf;
    }
}

void ItemScrollOfTransfer::OpenFloorMenu() {
    MapScenarioCommon* scenario = CurrentScenarioMap;
    MapBase* map = CurrentMap.Get();
    if (!scenario || !map) {
        LogError(u"ItemScrollOfTransfer::OpenFloorMenu  no scenario map for the menu");
        return;
    }
    const std::vector<CommandItem> entries =
        FloorEntries(CurrentScenarioFloor(), DeepestFloorReached);
    scenario->PushMode(kInfoMode);
    auto* menu = new CommandWindow(this, entries, true, true, kMenuX, kMenuY, kMenuDepth);
    menu->SetLarge(true);
    map->AddSprite(RefObj<Sprite>(menu));
    // Kept so that OnCommandSelected can take the caption off the map; the menu itself is not held
    // here.
    titleWindow_ = RefObj<Sprite>(new TitleWindow(kQuestion));
    map->AddSprite(titleWindow_);
}

void ItemScrollOfTransfer::OnCommandSelected(bool cancelled, int32_t id) {
    if (CurrentScenarioMap) {
        // Mode and caption are undone before the choice is read, so a cancel or the stay entry
        // also restores the map.
        CurrentScenarioMap->PopMode();
    }
    if (Sprite* title = titleWindow_.Get()) {
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(title);
        }
    }
    titleWindow_.Release();
    const std::u16string destination = Destination(id);
    if (cancelled || destination.empty()) {
        return;
    }
    Heroine* player = PlayerHeroine;
    ItemBase* scroll = GetOwner();
    if (!player || !scroll) {
        LogError(u"ItemScrollOfTransfer::OnCommandSelected  no player or no scroll to transfer");
        return;
    }
    StartPlayerEvent(kItemEvents, kTransferLabel);
    // The scene name is stored only after the event has started, as the kTransferEvent note
    // requires.
    if (TFCommandMoverCommon* scripted = AsScripted(&HeroineSprite(*player))) {
        scripted->SetVariable(kFloorVariable, ThreeTypesHolder(destination));
    }
    // Her list may hold the scroll's last handle, and this behaviour dies with it: keep it for
    // the message.
    RefObj<ItemBase> kept;
    // Copies the handle that matches the scroll, so the scroll outlives HeroineRemoveItem and the
    // message below can still use it.
    for (const RefObj<ItemBase>& owned : HeroineItemList(*player)) {
        if (owned.Get() == scroll) {
            kept = owned;
        }
    }
    HeroineRemoveItem(*player, scroll);
    ItemShowCommandMessage(*scroll, kUse);
}
