// An owned item: its table record, its icon and, when a class is registered under its id, its
// behaviour object. Inventories, shops, boxes, scripts, saves and scene changes all make items by
// id through the one constructor.
#pragma once

#include "base/RefObj.h"
#include "framework/Sprite.h"
#include "items/ItemDefinition.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>
#include <string>

class ItemEntity;

class ItemBase : public Sprite {
public:
    // An id the table does not hold ends the game with a log line: the item would have no data.
    explicit ItemBase(std::u16string id);
    ~ItemBase() override;

    void Update() override {}
    // A new map item that remembers this item, not yet on a map; the caller places it.
    virtual void CreateDroppedEntity(RefObj<ItemEntity>& out);
    // "「name」" and the verb of the command (Equip, Use, Eat, Drink, Drop; none for another)
    // into the scene's message window, which is then opened.
    virtual void ShowCommandMessage(int32_t command);

    const ItemDefinition* GetDefinition() const { return definition_; }
    const std::u16string& GetId() const { return definition_->id; }
    // The icon's picture handle, -1 without one. The picture belongs to the "item" character.
    int32_t GetIconHandle() const { return icon_; }
    // Empty for an item without a behaviour class.
    const RefObj<ItemExtensionProc>& GetBehaviour() const { return behaviour_; }

    // The text ShowCommandMessage shows.
    static std::u16string CommandMessage(const std::u16string& name, int32_t command);

private:
    ItemDefinition* definition_ = nullptr;
    int32_t icon_ = -1;
    RefObj<ItemExtensionProc> behaviour_;
};

// The first item of the list (of RefObj<ItemBase>) whose id is the id; end() when none.
template <class List> auto FindItemById(List& items, const std::u16string& id) {
    auto it = items.begin();
    for (; it != items.end(); ++it) {
        const ItemBase* item = it->Get();
        if (item && item->GetDefinition()->id == id) {
            break;
        }
    }
    return it;
}
