#include "items/ItemScrollOfReturn.h"

#include "base/Log.h"
#include "data/ScriptUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/ScenarioSceneServices.h"
#include "ui/MessageWindow.h"

namespace {

const std::u16string kItemEvents = u"アイテム使用";
const std::u16string kReturnLabel = u"*帰還の巻物";
// Its event ends by leaving the scene, not with "#exit".
const ScriptUses kReturnEvent(kItemEvents, kReturnLabel, ScriptUse::kPlayerLeaving);

void RegisterReturn() {
    InstanceGenerator::Register<ItemScrollOfReturn>(u"ItemScrollOfReturn");
}
const InstanceGenerator::Registrar registrar(&RegisterReturn);

// The window has just shown "「帰還の巻物」を使った。"; this replaces the text it shows.
void SayAlreadyAbove(ItemBase*) {
    if (MessageWindow* window = CurrentMessageWindow.Get()) {
        window->SetText(ItemScrollOfReturn::kAlreadyAbove);
    } else {
        LogError(u"ItemScrollOfReturn  the scene has no message window");
    }
}

void StartReturn(ItemBase*) {
    StartPlayerEvent(kItemEvents, kReturnLabel);
}

} // namespace

void ItemScrollOfReturn::OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                                   AfterCloseAction* afterClose) {
    if (command != kUse) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    const bool above = RunningEventClassName() == u"EventMapGround";
    if (afterClose) {
        *afterClose = above ? &SayAlreadyAbove : &StartReturn;
    }
    if (above) {
        return;
    }
    // Last: her list may hold the item's last handle, and this behaviour dies with it.
    if (heroine && GetOwner()) {
        HeroineRemoveItem(*heroine, GetOwner());
    }
}
