// What the item window reads of the owned items and asks of them.
#include "framework/HeroineServices.h"
#include "framework/MapItemServices.h"
#include "items/ItemBase.h"
#include "items/ItemDefinition.h"
#include "items/ItemEntity.h"

// Copies the definition's fields into the window's facts. The definition is dereferenced without a
// check, so every item passed here must have one.
ItemWindowFacts ItemFactsOf(const ItemBase& item) {
    const ItemDefinition& d = *item.GetDefinition();
    ItemWindowFacts facts;
    facts.id = d.id;
    facts.name = d.name;
    facts.description = d.description;
    facts.itemType = d.itemType;
    facts.commandMask = d.commandMask;
    facts.hpHeal = d.hpHeal;
    facts.waterHeal = d.waterHeal;
    facts.foodHeal = d.foodHeal;
    facts.peeIncrease = d.peeIncrease;
    facts.pooIncrease = d.pooIncrease;
    facts.showItemExecuteMessage = d.showItemExecuteMessage;
    facts.bossModeUsable = d.bossModeUsable;
    return facts;
}

void ItemShowCommandMessage(ItemBase& item, int32_t command) {
    item.ShowCommandMessage(command);
}

// An item with no behaviour ignores the command and leaves closeWindow and afterClose as the
// caller set them.
void ItemRunCommand(ItemBase& item, Heroine& heroine, int32_t command, bool* closeWindow,
                    ItemAfterCloseAction* afterClose) {
    if (ItemExtensionProc* behaviour = item.GetBehaviour().Get()) {
        behaviour->OnCommand(&heroine, command, closeWindow, afterClose);
    }
}

// Drops a new owned item of the given id at the mover. When the drop yields an entity, that entity
// is made unattracted and given the sideways speed; a drop that yields none is left as it is.
void DropNewItemAt(const Mover& mover, const std::u16string& id, double speedX) {
    RefObj<ItemEntity> entity;
    CommonUse::DropItem(mover, MakeOwnedItem(id), &entity);
    if (ItemEntity* e = entity.Get()) {
        e->SetAttracted(false);
        e->SetSpeedX(speedX);
    }
}
