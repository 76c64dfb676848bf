// The heroine's owned items and her equipment.
#include "characters/Heroine.h"

#include "base/Log.h"
#include "framework/HeroineServices.h"

#include <algorithm>

namespace {

// Matches by pointer identity, so two items of the same kind are told apart; the result is end()
// when the item is not in the list.
auto FindEntry(std::list<RefObj<ItemBase>>& items, const ItemBase* item) {
    return std::find_if(items.begin(), items.end(),
                        [item](const RefObj<ItemBase>& h) { return h.Get() == item; });
}

} // namespace

void Heroine::AddItem(ItemCallback onSuccess, ItemCallback onFailure, void* context,
                      RefObj<ItemBase> item) {
    if (!item.Get()) {
        LogFatal(u"AddItem 所持アイテムへの追加に失敗");
    }
    // A downed heroine or a list already at or above capacity_ refuses the item, and only the
    // failure callback runs.
    if (IsDown() || items_.size() >= capacity_) {
        if (onFailure) {
            onFailure(context);
        }
        return;
    }
    items_.push_back(std::move(item));
    if (onSuccess) {
        onSuccess(context);
    }
}

void Heroine::Unequip(const ItemBase* item) {
    // An equipment slot must never point at an item she no longer owns.
    if (weapon_ == item) {
        weapon_ = nullptr;
    }
    if (protector_ == item) {
        protector_ = nullptr;
    }
}

void Heroine::RemoveItem(ItemBase* item) {
    const auto found = FindEntry(items_, item);
    if (found == items_.end()) {
        return;
    }
    Unequip(item);
    // The handle moves to deferredReleases_ before the erase, so the list entry goes away while
    // the item itself stays referenced past this call.
    deferredReleases_.push_back(std::move(*found));
    items_.erase(found);
}

void Heroine::ReplaceItem(ItemBase* old, RefObj<ItemBase> item) {
    // Works on the player's list, not on this heroine's, and does nothing when there is no player
    // or she doesn't hold old; the equipment slots are left as they are.
    Heroine* player = PlayerHeroine;
    if (!player) {
        return;
    }
    const auto found = FindEntry(player->items_, old);
    if (found == player->items_.end()) {
        return;
    }
    player->deferredReleases_.push_back(std::move(*found));
    *found = std::move(item);
}
