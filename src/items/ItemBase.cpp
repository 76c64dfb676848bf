/*
 * Builds owned items from their id. The constructor looks up the table record and takes the icon
 * from the first frame of the item's animation on the "item" character. It also attaches whatever
 * behaviour is registered under the same id and points that behaviour back at the item. The free
 * functions below read the record or forward to the behaviour, and they do nothing for an item
 * without one. The destructor drops the back pointer, so a behaviour that outlives its item cannot
 * reach it.
 */
#include "items/ItemBase.h"

#include "base/Log.h"
#include "base/RefObjCleaner.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapItemServices.h"
#include "items/ItemEntity.h"
#include "ui/MessageWindow.h"

#include <utility>

namespace {

// Pairs a command value with the verb appended after the bracketed item name.
struct CommandVerb {
    int32_t command;
    const char16_t* verb;
};
// Entries are matched by equality, not as bits, so a command of 3 (Equip and Use together) matches
// no entry and gets no verb.
constexpr CommandVerb kCommandVerbs[] = {
    {1, u"を装備した。"}, {2, u"を使った。"},  {4, u"を食べた。"},
    {8, u"を飲んだ。"},   {16, u"を捨てた。"},
};

// The picture of the first frame of the animation; definition 0 when it has no frames. A name
// the character lacks is logged and throws, as every animation lookup does.
int32_t IconOf(const SpriteCharacter& character, const std::u16string& animation) {
    const AnimationInformation& frames = character.GetAnimation(animation);
    const int32_t number = frames.FrameCount() > 0 ? frames.definitionNumbers[0] : 0;
    const SpriteDefinition* definition = character.GetDefinition(number);
    // A number the character does not define leaves the icon at -1, the same value as no icon at
    // all.
    return definition ? definition->image.handle : -1;
}

} // namespace

ItemBase::ItemBase(std::u16string id) {
    SpriteCharacter* character = FindSpriteCharacter(u"item");
    SetCharacter(character);
    definition_ = FindItemDefinition(id);
    if (!definition_) {
        // A damaged save or a misspelt script: the item has no data to stand on.
        LogFatal(u"ItemBase::ItemBase  unknown item id \"%s\"", id.c_str());
    }
    if (character) {
        icon_ = IconOf(*character, definition_->imageName);
    } else {
        LogError(u"ItemBase::ItemBase  no sprite character \"item\": %s has no icon", id.c_str());
    }
    // Only a non-empty result is kept and told its owner. Otherwise behaviour_ stays empty, and
    // every forwarding function below skips the item.
    RefObj<ItemExtensionProc> behaviour = InstanceGenerator::Create(id).CastTo<ItemExtensionProc>();
    if (ItemExtensionProc* object = behaviour.Get()) {
        behaviour_ = std::move(behaviour);
        object->SetOwner(this);
    }
}

ItemBase::~ItemBase() {
    // A map item may keep the behaviour alive; it must not reach back to this item. While the
    // registry ends, its objects go in any order and no handle may be read.
    if (!RefObjCleaner::IsBegun()) {
        return;
    }
    // The owner is cleared only while it still names this item, so a behaviour since given another
    // owner keeps that owner.
    if (ItemExtensionProc* object = behaviour_.Get(); object && object->GetOwner() == this) {
        object->SetOwner(nullptr);
    }
}

void ItemBase::CreateDroppedEntity(RefObj<ItemEntity>& out) {
    out = RefObj<ItemEntity>(new ItemEntity);
    out.Get()->SetSource(this, RefObjId{});
}

std::u16string ItemBase::CommandMessage(const std::u16string& name, int32_t command) {
    // Example: name "Potion" with command 4 gives "「Potion」" followed by the eat verb. An unlisted
    // command leaves only the bracketed name.
    std::u16string text = u"「" + name + u"」";
    for (const CommandVerb& entry : kCommandVerbs) {
        if (entry.command == command) {
            text += entry.verb;
        }
    }
    return text;
}

void ItemBase::ShowCommandMessage(int32_t command) {
    MessageWindow* window = CurrentMessageWindow.Get();
    if (!window) {
        LogError(u"ItemBase::ShowCommandMessage  the scene has no message window");
        return;
    }
    window->SetText(CommandMessage(definition_->name, command));
    window->Open();
}

int32_t ItemIconHandle(const ItemBase& item) {
    return item.GetIconHandle();
}

std::u16string ItemIdOf(const ItemBase& item) {
    return item.GetId();
}

RefObj<ItemBase> MakeOwnedItem(const std::u16string& id) {
    return RefObj<ItemBase>(new ItemBase(id));
}

bool IsKnownItemId(const std::u16string& id) {
    return FindItemDefinition(id) != nullptr;
}

ItemDefinition* FindOwnedItemDefinition(const Heroine& heroine, const std::u16string& id) {
    // Walks the heroine's list in order and returns the first match, skipping empty entries. The
    // record is handed out writable so that SetItemCommandMask can change it.
    for (const RefObj<ItemBase>& item : HeroineItemList(heroine)) {
        if (item.Get() && item.Get()->GetDefinition()->id == id) {
            return const_cast<ItemDefinition*>(item.Get()->GetDefinition());
        }
    }
    return nullptr;
}

void SetItemCommandMask(ItemDefinition& definition, int32_t mask) {
    definition.commandMask = mask;
}

bool IsRefusedDuplicate(const ItemBase& item, const Heroine& heroine) {
    const ItemDefinition* definition = item.GetDefinition();
    // Items that allow duplicates are never refused, whatever she already owns.
    if (definition->allowDuplicate) {
        return false;
    }
    // An item with an appraised id is checked by that id. One whose afterAppraised is "Sword" is
    // refused when she owns any item with id "Sword".
    const std::u16string& key =
        definition->afterAppraised.empty() ? definition->id : definition->afterAppraised;
    return FindOwnedItemDefinition(heroine, key) != nullptr;
}

bool ItemInheritanceOff(const ItemBase& item) {
    return item.GetDefinition()->inheritanceOff;
}

void ItemUpdateWhileHeld(ItemBase& item, Heroine& heroine, bool equipped) {
    ItemExtensionProc* behaviour = item.GetBehaviour().Get();
    if (!behaviour) {
        return;
    }
    // The held hook runs on every call and before the equipped hook, which runs only when equipped
    // is true.
    behaviour->OnHeldUpdate(&heroine);
    if (equipped) {
        behaviour->OnEquippedUpdate(&heroine);
    }
}

int32_t ItemTypeOf(const ItemBase& item) {
    return item.GetDefinition()->itemType;
}

int32_t ItemPowerOf(const ItemBase& item) {
    return item.GetDefinition()->power;
}

void ItemProtectorDefend(ItemBase& item, Mover* attacker, Heroine& defender, int32_t damage,
                         int32_t* result) {
    // Items without a behaviour leave *result as the caller set it.
    if (ItemExtensionProc* behaviour = item.GetBehaviour().Get()) {
        behaviour->OnProtectorDefend(attacker, &defender, damage, result);
    }
}

void ItemHeldDamage(ItemBase& item, Sprite* attacker, Sprite* defender, int32_t damage,
                    int32_t* result) {
    if (ItemExtensionProc* behaviour = item.GetBehaviour().Get()) {
        // Kind 1: the damage the heroine takes.
        behaviour->OnHeldDamage(attacker, defender, damage, result, 1);
    }
}
