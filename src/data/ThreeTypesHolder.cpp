/*
 * Builds the three-way values held in ParamMap and finds, adds or replaces them by name.
 */
#include "data/ThreeTypesHolder.h"

#include "base/WideFormat.h"
#include "base/WideNumber.h"

// All three views come from one text, so "12.5" gives the integer 12 and the real 12.5.
ThreeTypesHolder::ThreeTypesHolder(const std::u16string& text)
    : text_(text), integer_(WideToLong(text)), real_(WideToDouble(text)) {}

ThreeTypesHolder::ThreeTypesHolder(double value) : real_(value) {
    // The text lived in a 32-unit buffer; longer texts (values of 1e24 and more) are cut to fit.
    text_ = FormatWide(u"%f", value);
    TruncateUnits(text_, 31);
    // For -2.7 the text is "-2.700000" and the integer -2.
    integer_ = ClampToInt32(value);
}

bool HasParam(const ParamMap& map, const std::u16string& name, const ThreeTypesHolder** holder) {
    const ThreeTypesHolder* found = FindParam(map, name);
    if (holder != nullptr) {
        *holder = found;
    }
    return found != nullptr;
}

ThreeTypesHolder* FindParam(ParamMap& map, const std::u16string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

const ThreeTypesHolder* FindParam(const ParamMap& map, const std::u16string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

ThreeTypesHolder& GetParamOrDefault(ParamMap& map, const std::u16string& name,
                                    const std::u16string& defaultText) {
    auto it = map.find(name);
    if (it == map.end()) {
        // std::map keeps element addresses stable, so the returned reference lasts until the name
        // is erased.
        it = map.emplace(name, ThreeTypesHolder(defaultText)).first;
    }
    return it->second;
}

void SetParam(ParamMap& map, const std::u16string& name, const ThreeTypesHolder& holder) {
    // An existing name has its holder replaced.
    map.insert_or_assign(name, holder);
}
