// Two-way tables between the names that data and scripts use and the values the code uses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class StringEnum {
public:
    virtual ~StringEnum() = default;

    // A non-empty valueText (read as base-10 wcstol does) first becomes the next value. A name
    // already present keeps its first value, but the value side always gains the pair and the
    // next value always advances.
    void Add(const std::u16string& name, const std::u16string& valueText);
    void AddAt(const std::u16string& name, int32_t value);

    int32_t GetValue(const std::u16string& name, int32_t defaultValue) const;
    // The first name added with the value.
    std::u16string GetName(int32_t value, const std::u16string& defaultText) const;

private:
    std::map<std::u16string, int32_t> byName_;
    std::multimap<int32_t, std::u16string> byValue_;
    int32_t next_ = 0;
};

struct ItemWindowCommandDefClass : StringEnum {
    ItemWindowCommandDefClass();
};
struct SpriteGroupDefClass : StringEnum {
    SpriteGroupDefClass();
};
struct HeroineActionModeDefClass : StringEnum {
    HeroineActionModeDefClass();
};
struct SceneInitModeDefClass : StringEnum {
    SceneInitModeDefClass();
};
struct SpritePartsNameDefClass : StringEnum {
    SpritePartsNameDefClass();
};
struct ItemTypeDefClass : StringEnum {
    ItemTypeDefClass();
};
struct AttributeDefClass : StringEnum {
    AttributeDefClass();
};
struct SpecificGameFlagDefClass : StringEnum {
    SpecificGameFlagDefClass();
};
struct WeaponAttackRangeDefClass : StringEnum {
    WeaponAttackRangeDefClass();
};

// The one instance of each, among the global objects (framework/Globals.cpp).
extern ItemWindowCommandDefClass ItemWindowCommandDef;
extern SpriteGroupDefClass SpriteGroupDef;
extern HeroineActionModeDefClass HeroineActionModeDef;
extern SceneInitModeDefClass SceneInitModeDef;
extern SpritePartsNameDefClass SpritePartsNameDef;
extern ItemTypeDefClass ItemTypeDef;
extern AttributeDefClass AttributeDef;
extern SpecificGameFlagDefClass SpecificGameFlagDef;
extern WeaponAttackRangeDefClass WeaponAttackRangeDef;
