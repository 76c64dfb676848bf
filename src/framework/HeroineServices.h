// What the framework, the windows and the world read of the heroine and of her items, for the
// folders below them; the heroine (characters/) and the items (items/) define these.
#pragma once

#include "base/RefObj.h"
#include "data/DataHangar.h"

#include <cstdint>
#include <list>
#include <string>

class EnemyBase;
class Heroine;
class InstanceGenerator;
class ItemBase;
struct ItemDefinition;
class Mover;
class Sprite;

// Her CharacterRecord bytes, carried through a scene change.
DataHangar<unsigned char> SaveHeroineRecord(const Heroine& heroine);
// The name her class is registered under.
std::u16string HeroineClassName(const Heroine& heroine);
// Her foot point.
void GetHeroinePosition(const Heroine& heroine, double& x, double& y);
// The object as a heroine, or an empty handle when it is none.
RefObj<Heroine> HeroineOf(const RefObj<InstanceGenerator>& object);
// Heroine::ResetStatus: the status of a member who has just joined.
void ResetHeroineStatus(Heroine& heroine);
int32_t HeroineCoins(const Heroine& heroine);
int32_t HeroineLevel(const Heroine& heroine);
// The equipped items, null when the slot is empty.
ItemBase* HeroineWeapon(const Heroine& heroine);
ItemBase* HeroineProtector(const Heroine& heroine);
// The icon's picture handle, -1 without one.
int32_t ItemIconHandle(const ItemBase& item);

// The class name a CharacterRecord belongs to: its 32 UTF-16 units from byte 64, cut at the
// first zero unit; a record too short to hold them gives what it has of them.
std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record);

// Empty when a heroine could load the CharacterRecord: its size is that of its item count, every
// item id is known and every number is one the game itself can write (finite, in its range, a
// position on the named map: within its movable area for the party's leader, who could not walk
// back into it); otherwise what is wrong with it.
std::u16string CheckHeroineRecord(const DataHangar<unsigned char>& record,
                                  const std::u16string& mapName, bool leader);
// Whether the item table has a row of that id.
bool IsKnownItemId(const std::u16string& id);

// The name the player's class (Zivoz) is registered under.
std::u16string PlayerClassName();
// The owned items in the order obtained.
const std::list<RefObj<ItemBase>>& HeroineItemList(const Heroine& heroine);
using ItemCallback = void (*)(void* context);
// Appends the item and calls onSuccess, or calls onFailure when she is down or her list is full.
void HeroineAddItem(Heroine& heroine, ItemCallback onSuccess, ItemCallback onFailure, void* context,
                    RefObj<ItemBase> item);
// Takes the entry that holds the item out of her list; nothing when she does not own it.
void HeroineRemoveItem(Heroine& heroine, ItemBase* item);
// Moves the camera of the current map toward her: by 1/divisor of the way, 1 puts it on her.
void HeroineUpdateCamera(Heroine& heroine, int32_t divisor);
// The sprite as a heroine, or null.
Heroine* SpriteAsHeroine(Sprite* sprite);
// The id that tells items apart.
std::u16string ItemIdOf(const ItemBase& item);
// The item's per-frame hooks while she holds it, and while it is equipped.
void ItemUpdateWhileHeld(ItemBase& item, Heroine& heroine, bool equipped);
// Whether the item is left behind when a new game starts over (its "inheritance_off").
bool ItemInheritanceOff(const ItemBase& item);
// A new owned item of that id.
RefObj<ItemBase> MakeOwnedItem(const std::u16string& id);
// The definition of the first item she owns whose id is exactly id, or null.
ItemDefinition* FindOwnedItemDefinition(const Heroine& heroine, const std::u16string& id);
// The commands the item window offers for every item of that definition.
void SetItemCommandMask(ItemDefinition& definition, int32_t mask);
// Her body on the map: position, depth and the picture shown now.
const Mover& HeroineMover(const Heroine& heroine);
// Her HeroineActionModeDefClass value.
int32_t HeroineActionMode(const Heroine& heroine);
// Heroine::GainExperience: the player's experience for the defeated enemy, then her level-up.
void HeroineGainExperience(Heroine& heroine, const EnemyBase& enemy);
// A status meter's full value and value: kind 0 level (level x 10, experience), 1 hit points,
// 2 water, 3 food, 4 bladder, 5 bowel (their maxima and values); 0 and 0 for another kind.
void GetHeroineMeterValues(const Heroine& heroine, int32_t kind, double& max, double& value);
// The item's "item_type" (an ItemTypeDefClass value).
int32_t ItemTypeOf(const ItemBase& item);
// The power of the item's definition (a protector's guard, a weapon's strength).
int32_t ItemPowerOf(const ItemBase& item);
// The item behaviour's damage hooks; nothing for an item without a behaviour. attacker is null when
// the one who hit is not a Mover.
void ItemProtectorDefend(ItemBase& item, Mover* attacker, Heroine& defender, int32_t damage,
                         int32_t* result);
// defender is the heroine who was hit.
void ItemHeldDamage(ItemBase& item, Sprite* attacker, Sprite* defender, int32_t damage,
                    int32_t* result);

// ---- the item window ----
// The configured item-display key (entry 2) and check key (entry 3), held on the keyboard or in
// PadInputWord; the heroine's input defines them.
bool IsItemKeyDown();
bool IsCheckKeyDown();
int32_t HeroineItemCapacity(const Heroine& heroine);
// A Weapon (ItemTypeDefClass 2) goes into her weapon slot, a Protector (3) into her protector
// slot; another type changes nothing. False when nothing was equipped.
bool HeroineEquip(Heroine& heroine, ItemBase* item, int32_t itemType);
// Each meter gains its maximum times the ratio, kept within 0 and the maximum.
void HeroineHealRatios(Heroine& heroine, double hp, double water, double food);
// What the item window reads of an item's row.
struct ItemWindowFacts {
    std::u16string id, name, description;
    int32_t itemType = 0;
    int32_t commandMask = 0;
    double hpHeal = 0.0, waterHeal = 0.0, foodHeal = 0.0;
    double peeIncrease = 0.0, pooIncrease = 0.0;
    bool showItemExecuteMessage = false;
    bool bossModeUsable = true;
};
ItemWindowFacts ItemFactsOf(const ItemBase& item);
// ItemBase::ShowCommandMessage.
void ItemShowCommandMessage(ItemBase& item, int32_t command);
// Runs with the item chosen in the item window once the window has closed.
using ItemAfterCloseAction = void (*)(ItemBase* item);
// The OnCommand hook of the item's behaviour; nothing for an item without one.
void ItemRunCommand(ItemBase& item, Heroine& heroine, int32_t command, bool* closeWindow,
                    ItemAfterCloseAction* afterClose);
// A new owned item of the id dropped at the mover's feet (CommonUse::DropItem) with no drift
// towards the heroine and the given sideways speed.
void DropNewItemAt(const Mover& mover, const std::u16string& id, double speedX);

// ---- map events ----
// StartPlayerEvent: the player heroine shows her stand picture and starts her event at the
// script key and label; nothing without a player.
void StartPlayerEvent(const std::u16string& key, const std::u16string& label);
// Her sprite part: her body as the hit checker tests it, and the attacker the hooks name.
Sprite& HeroineSprite(Heroine& heroine);

// ---- poisoning ----
// Her hit points change by value, kept within 0 and her maximum: no reaction, no invincibility.
void HeroineAddHitPoints(Heroine& heroine, double value);

// ---- held, worn and usable items ----
// The item capacity an owned bag gives: the most a heroine ever has.
constexpr int32_t kBagItemCapacity = 112;
// Her item capacity (56 plain, kBagItemCapacity with the bag).
void HeroineSetItemCapacity(Heroine& heroine, int32_t capacity);
// More frames of invincibility on top of those she has.
void HeroineAddInvincibleFrames(Heroine& heroine, int32_t frames);
// Experience added as it is; HeroineLevelUp then raises her level while it suffices.
void HeroineAddExperience(Heroine& heroine, int32_t experience);
void HeroineLevelUp(Heroine& heroine);
// Her bowel meter changes by value, kept within 0 and her maximum.
void HeroineAddBowel(Heroine& heroine, double value);

// ---- appraisal ----
// Heroine::ReplaceItem (called on any heroine, it acts on the player): the new item takes the
// old one's place in the player's list; nothing when she does not own the old one.
void HeroineReplaceItem(Heroine& heroine, ItemBase* old, RefObj<ItemBase> item);
