/*
 * Reads the item table into ItemDefinitionList and looks items up by id. LoadItemDefinitions walks
 * each "#item" statement of the table, and ReadItemDefinition turns its columns into an
 * ItemDefinition, filling optional columns from defaults. FindItemDefinition scans the list
 * afterwards.
 */
#include "items/ItemDefinition.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"

// Empty until the title loads the table; a vector's empty state needs no constructor to run, so
// it is ready before any other global object asks for it.
std::vector<ItemDefinition> ItemDefinitionList;

namespace {

const std::u16string kTable = u"アイテム一覧";

bool Flag(const ThreeTypesHolder& holder) {
    // Only an int of exactly 1 counts as true, so 2 reads as false.
    return holder.GetInt() == 1;
}

// Each "/"-separated piece is looked up as it stands; unknown names give 0.
int32_t AttackRange(const std::u16string& text) {
    int32_t bits = 0;
    for (const std::u16string& piece : SplitString(text, u"/")) {
        // Bits are ORed, so a name given twice counts once.
        bits |= WeaponAttackRangeDef.GetValue(piece, 0);
    }
    return bits;
}

// Each trimmed piece's value is added, so a command named twice counts twice.
int32_t CommandMask(const std::u16string& text) {
    int32_t mask = 0;
    for (const std::u16string& piece : SplitString(text, u"/")) {
        mask += ItemWindowCommandDef.GetValue(TrimChars(piece, u" \t\v\r\n"), 0);
    }
    return mask;
}

} // namespace

// On success only out is written, and on failure only missing, since the definition is built in d
// and moved in at the end.
bool ReadItemDefinition(ParamMap& row, ItemDefinition& out, std::u16string& missing) {
    for (const char16_t* column : kRequiredItemColumns) {
        if (!HasParam(row, column)) {
            missing = column;
            return false;
        }
    }
    // text and the direct FindParam reads dereference without a check, so each such column must be
    // among kRequiredItemColumns.
    auto text = [&row](const char16_t* column) { return FindParam(row, column)->GetString(); };
    auto defaulted = [&row](const char16_t* column,
                            const std::u16string& value) -> const ThreeTypesHolder& {
        return GetParamOrDefault(row, column, value);
    };
    ItemDefinition d;
    d.id = text(u"id");
    d.name = text(u"name");
    d.description = text(u"description");
    d.price = FindParam(row, u"price")->GetInt();
    d.itemType = ItemTypeDef.GetValue(text(u"item_type"), 0);
    d.allowDuplicate = Flag(*FindParam(row, u"allow_duplicate"));
    d.waitAfterAttack = defaulted(u"wait_after_attack", u"10").GetInt();
    d.allowAttackCancel = Flag(defaulted(u"allow_attack_cancel", u"1"));
    d.hpHeal = defaulted(u"hp_heal", u"0").GetDouble();
    d.waterHeal = defaulted(u"water_heal", u"0").GetDouble();
    d.foodHeal = defaulted(u"food_heal", u"0").GetDouble();
    d.peeIncrease = defaulted(u"pee_increase", u"0").GetDouble();
    d.pooIncrease = defaulted(u"poo_increase", u"0").GetDouble();
    d.showItemExecuteMessage = Flag(defaulted(u"show_item_execute_message", u"1"));
    d.invalidRod = Flag(defaulted(u"invalid_rod", u"0"));
    d.bossModeUsable = Flag(defaulted(u"boss_mode_usable", u"1"));
    d.afterAppraised = defaulted(u"after_appraised", u"").GetString();
    d.inheritanceOff = Flag(defaulted(u"inheritance_off", u"0"));
    d.attackRange =
        AttackRange(defaulted(u"attack_range", WeaponAttackRangeDef.GetName(2, u"")).GetString());
    d.imageName = text(u"image_name");
    d.commandMask = CommandMask(text(u"command"));
    const ThreeTypesHolder* power = FindParam(row, u"power");
    // power is optional and reads 0 when absent.
    d.power = power ? power->GetInt() : 0;
    out = std::move(d);
    return true;
}

void LoadItemDefinitions() {
    LoadItemDefinitions(CommonStore);
}

void LoadItemDefinitions(const TaskListFactory& store) {
    const int count = store.GetStatementCount(kTable);
    // Rows are appended and the list is never cleared here, so loading twice keeps both copies.
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap row;
        if (!store.GetCommand(kTable, i, command, row) || command != u"#item") {
            continue;
        }
        ItemDefinition definition;
        std::u16string missing;
        if (!ReadItemDefinition(row, definition, missing)) {
            // A half-read row would give an item without a name or a picture: leave it out.
            LogError(u"LoadItemDefinitions  \"%s\" statement %d has no \"%s\"; the row is skipped",
                     kTable.c_str(), i, missing.c_str());
            continue;
        }
        ItemDefinitionList.push_back(std::move(definition));
    }
}

ItemDefinition* FindItemDefinition(const std::u16string& id) {
    // The first matching id wins. The returned pointer lasts only until the list grows, since a
    // vector may reallocate.
    for (ItemDefinition& definition : ItemDefinitionList) {
        if (definition.id == id) {
            return &definition;
        }
    }
    return nullptr;
}
