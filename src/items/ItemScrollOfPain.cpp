/*
 * Registers the seven scroll classes by name and declares the uses of their seven labels in the
 * item-event script. All the scrolls share ItemScrollOfPain::OnCommand and differ only through
 * StartAction. StartAction returns a static Start that passes the class's label to
 * StartScrollOfPainEvent.
 */
#include "items/ItemScrollOfPain.h"

#include "data/ScriptUses.h"
#include "framework/HeroineServices.h"

namespace {

const std::u16string kItemEvents = u"アイテム使用";

// A helper so each class is registered under its own name; the list below needs a new line for
// each new scroll class.
template <class Scroll> void RegisterOne(const char16_t* name) {
    InstanceGenerator::Register<Scroll>(name);
}

void RegisterScrolls() {
    RegisterOne<ItemScrollOfPain_Dark>(u"ItemScrollOfPain_Dark");
    RegisterOne<ItemScrollOfPain_Earth>(u"ItemScrollOfPain_Earth");
    RegisterOne<ItemScrollOfPain_Fire>(u"ItemScrollOfPain_Fire");
    RegisterOne<ItemScrollOfPain_Light>(u"ItemScrollOfPain_Light");
    RegisterOne<ItemScrollOfPain_NoAttribute>(u"ItemScrollOfPain_NoAttribute");
    RegisterOne<ItemScrollOfPain_Thunder>(u"ItemScrollOfPain_Thunder");
    RegisterOne<ItemScrollOfPain_Water>(u"ItemScrollOfPain_Water");
}
const InstanceGenerator::Registrar registrar(&RegisterScrolls);

const ScriptUses kDark(kItemEvents, ScrollOfPainLabels::kDark, ScriptUse::kPlayer);
const ScriptUses kEarth(kItemEvents, ScrollOfPainLabels::kEarth, ScriptUse::kPlayer);
const ScriptUses kFire(kItemEvents, ScrollOfPainLabels::kFire, ScriptUse::kPlayer);
const ScriptUses kLight(kItemEvents, ScrollOfPainLabels::kLight, ScriptUse::kPlayer);
const ScriptUses kNoAttribute(kItemEvents, ScrollOfPainLabels::kNoAttribute, ScriptUse::kPlayer);
const ScriptUses kThunder(kItemEvents, ScrollOfPainLabels::kThunder, ScriptUse::kPlayer);
const ScriptUses kWater(kItemEvents, ScrollOfPainLabels::kWater, ScriptUse::kPlayer);

} // namespace

void StartScrollOfPainEvent(const char16_t* label) {
    StartPlayerEvent(kItemEvents, label);
}

void ItemScrollOfPain::OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                                 AfterCloseAction* afterClose) {
    // Commands other than kUse (2) change nothing, and the scroll is kept.
    if (command != kUse) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    // StartAction is virtual, so it has to be called while the item still exists; the function it
    // returns depends only on the label.
    if (afterClose) {
        *afterClose = StartAction();
    }
    // Last: her list may hold the item's last handle, and this behaviour dies with it.
    if (heroine && GetOwner()) {
        HeroineRemoveItem(*heroine, GetOwner());
    }
}
