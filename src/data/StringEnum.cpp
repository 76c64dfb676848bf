/*
 * Keeps two-way tables between script names and integer values, and fills the concrete tables the
 * scripts use. Add records a name under the running counter next_, which a value text or AddAt
 * sets, and then counts it up, so names added without a value follow on from the last one.
 * GetValue looks a name up and GetName a value, each returning the caller's default when absent;
 * for a value shared by several names GetName returns the first one added. Each DefClass
 * constructor fills its table once, at explicit values through AddAll or in counting order through
 * AddInOrder.
 */
#include "data/StringEnum.h"

#include "base/WideNumber.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"

#include <initializer_list>
#include <utility>

namespace {

using Members = std::initializer_list<std::pair<const char16_t*, int32_t>>;

// Each member goes through AddAt, so its value is set explicitly and next_ ends one past the last
// member's value.
void AddAll(StringEnum& table, Members members) {
    for (const auto& [name, value] : members) {
        table.AddAt(name, value);
    }
}

// Names added with empty value texts, so they count up from the table's next value.
void AddInOrder(StringEnum& table, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        table.Add(name, u"");
    }
}

} // namespace

// Adding "A" with text "5" and then "B" with empty text gives A=5 and B=6, and next_ is then 7.
void StringEnum::Add(const std::u16string& name, const std::u16string& valueText) {
    if (!valueText.empty()) {
        // The parsed text becomes the counter for this name and for the names that follow it.
        next_ = WideToLong(valueText);
    }
    byName_.emplace(name, next_);
    byValue_.emplace(next_, name);
    ++next_;
}

void StringEnum::AddAt(const std::u16string& name, int32_t value) {
    // With next_ set first, the empty text makes Add keep that value, and names added later
    // continue from value+1.
    next_ = value;
    Add(name, u"");
}

int32_t StringEnum::GetValue(const std::u16string& name, int32_t defaultValue) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? defaultValue : it->second;
}

std::u16string StringEnum::GetName(int32_t value, const std::u16string& defaultText) const {
    // lower_bound: the first name added with the value (find may give any of equal keys).
    auto it = byValue_.lower_bound(value);
    return it == byValue_.end() || it->first != value ? defaultText : it->second;
}

ItemWindowCommandDefClass::ItemWindowCommandDefClass() {
    // Each command is a distinct bit from 1 to 64.
    AddAll(*this, {{u"Equip", 1},
                   {u"Use", 2},
                   {u"Eat", 4},
                   {u"Drink", 8},
                   {u"Drop", 16},
                   {u"Save", 32},
                   {u"Load", 64}});
}

SpriteGroupDefClass::SpriteGroupDefClass() {
    // All is -1, so GetName(-1) gives "All"; the other values are single bits.
    AddAll(*this, {{u"Heroine", SpriteGroup::kHeroine},
                   {u"HeroineDammage", SpriteGroup::kHeroineDammage},
                   {u"PartyMember", SpriteGroup::kPartyMember},
                   {u"Mover", SpriteGroup::kMover},
                   {u"Info", SpriteGroup::kInfo},
                   {u"Facility", SpriteGroup::kFacility},
                   {u"Weapon", SpriteGroup::kWeapon},
                   {u"Enemy", SpriteGroup::kEnemy},
                   {u"EnemyDammage", SpriteGroup::kEnemyDammage},
                   {u"Flicker", SpriteGroup::kFlicker},
                   {u"Ridable", SpriteGroup::kRidable},
                   {u"ActionableInCommandMode", SpriteGroup::kActionableInCommandMode},
                   {u"Shot", SpriteGroup::kShot},
                   {u"All", SpriteGroup::kAll}});
}

HeroineActionModeDefClass::HeroineActionModeDefClass() {
    // Counting order gives each mode one more than the previous, so Wait is 18 above Stand.
    AddInOrder(*this, {u"Stand", u"Move", u"Jump", u"Squat", u"SquatStand", u"StandAttack",
                       u"SquatAttack", u"SnipeAirAttack", u"JumpAttack", u"JumpSnipeGroundAttack",
                       u"JumpSnipeSkyAttack", u"Dammage", u"Hp0Down1", u"Hp0Down2", u"HungryDown",
                       u"PeePooDown", u"GameOver", u"CommandModeExecuting", u"Wait"});
}

SceneInitModeDefClass::SceneInitModeDefClass() {
    AddInOrder(*this, {u"Title", u"Field"});
}

SpritePartsNameDefClass::SpritePartsNameDefClass() {
    // AddAt sets each value itself, so Hip can be added third with its value 6 without shifting
    // the names after it.
    AddAll(*this, {{u"Head", SpritePart::kHead},
                   {u"Body", SpritePart::kBody},
                   {u"Hip", SpritePart::kHip},
                   {u"Rhand", SpritePart::kRhand},
                   {u"Lhand", SpritePart::kLhand},
                   {u"Rfoot", SpritePart::kRfoot},
                   {u"Lfoot", SpritePart::kLfoot}});
}

ItemTypeDefClass::ItemTypeDefClass() {
    AddInOrder(*this, {u"ConsumptionItem", u"HealItem", u"Weapon", u"Protector"});
}

AttributeDefClass::AttributeDefClass() {
    // Nothing is 0 and every other attribute is a distinct bit.
    AddAll(*this, {{u"Nothing", 0},
                   {u"Fire", 1},
                   {u"Water", 2},
                   {u"Thunder", 4},
                   {u"Wood", 8},
                   {u"Light", 16},
                   {u"Dark", 32},
                   {u"Physical", 64}});
}

SpecificGameFlagDefClass::SpecificGameFlagDefClass() {
    AddInOrder(*this, {u"Opening", u"Ending", u"DungeonBreaking", u"PeeValueIncrease",
                       u"PooValueIncrease", u"WaterHungryPermanentCount",
                       u"FoodHungryPermanentCount", u"BrigitteDrunkMagicSource",
                       u"KristaEatCrystalMizuame", u"GloriaEatBrickSenbei", u"Map08_SwitchPushed",
                       u"Map08_TreasureMysteryLiquid", u"Zivoz_Drunk_MysteryLiquid"});
    // The thirteen flags above count up in order; GameCleared is placed at 14 explicitly rather
    // than following on.
    AddAt(u"GameCleared", 14);
}

WeaponAttackRangeDefClass::WeaponAttackRangeDefClass() {
    // Each range is a distinct bit: 1, 2 and 4.
    AddAll(*this, {{u"Short", 1}, {u"Long", 2}, {u"Other", 4}});
}
