// The item table: every item the game knows is one "#item" row of "アイテム一覧", read once at
// the title into a list that lives for the whole run. Owned items, items on the map, weapons,
// windows and shops reach an item's data through a pointer into this list.
#pragma once

#include "data/ThreeTypesHolder.h"

#include <cstdint>
#include <string>
#include <vector>

class TaskListFactory;

struct ItemDefinition {
    std::u16string id; // also the name of the item's behaviour class
    std::u16string name;
    std::u16string description;
    int32_t price = 0;
    int32_t commandMask = 0;  // ItemWindowCommandDefClass values added up
    std::u16string imageName; // an animation of sprite character "item"
    int32_t itemType = 0;     // ItemTypeDefClass
    int32_t power = 0;
    int32_t waitAfterAttack = 10;
    int32_t attackRange = 2; // WeaponAttackRangeDefClass bits
    bool allowAttackCancel = true;
    bool allowDuplicate = false;
    double hpHeal = 0.0;
    double waterHeal = 0.0;
    double foodHeal = 0.0;
    double peeIncrease = 0.0;
    double pooIncrease = 0.0;
    bool invalidRod = false;
    bool showItemExecuteMessage = true;
    bool bossModeUsable = true;
    std::u16string afterAppraised; // empty: not appraisable
    bool inheritanceOff = false;
};

// The table in row order. Filled once, before any pointer into it exists, and never resized
// afterwards, so the pointers stay valid for the run.
extern std::vector<ItemDefinition> ItemDefinitionList;

// The columns every row must give.
inline constexpr const char16_t* kRequiredItemColumns[] = {
    u"id",         u"name",    u"description", u"price", u"item_type", u"allow_duplicate",
    u"image_name", u"command",
};

// Appends the "#item" rows of "アイテム一覧" in the common store to the list.
void LoadItemDefinitions();
// The same from another store; tests load small tables this way.
void LoadItemDefinitions(const TaskListFactory& store);
// Reads one row (defaulted columns are inserted into it). False when a required column is
// missing: missing then names the first one.
bool ReadItemDefinition(ParamMap& row, ItemDefinition& out, std::u16string& missing);

// The first record of the id, in table order; null when the table has none.
ItemDefinition* FindItemDefinition(const std::u16string& id);
