// One table or script value, kept as its text, an integer and a real.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ThreeTypesHolder {
public:
    ThreeTypesHolder() = default;
    // The integer and real read from the text as wcstol (base 10, 32 bits) and wide atof do.
    explicit ThreeTypesHolder(const std::u16string& text);
    // The text is "%f" of the value, the integer the value truncated toward zero.
    explicit ThreeTypesHolder(double value);
    virtual ~ThreeTypesHolder() = default;
    ThreeTypesHolder(const ThreeTypesHolder&) = default;
    ThreeTypesHolder& operator=(const ThreeTypesHolder&) = default;

    const std::u16string& GetString() const { return text_; }
    int32_t GetInt() const { return integer_; }
    double GetDouble() const { return real_; }

private:
    std::u16string text_;
    int32_t integer_ = 0;
    double real_ = 0.0;
};

// The arguments of one table row or script command, by name.
using ParamMap = std::map<std::u16string, ThreeTypesHolder>;

// Whether the map has the name; holder, when given, receives its address (null when absent).
bool HasParam(const ParamMap& map, const std::u16string& name,
              const ThreeTypesHolder** holder = nullptr);
ThreeTypesHolder* FindParam(ParamMap& map, const std::u16string& name);
const ThreeTypesHolder* FindParam(const ParamMap& map, const std::u16string& name);
// A missing name is first stored with a holder made from defaultText, so the map grows.
ThreeTypesHolder& GetParamOrDefault(ParamMap& map, const std::u16string& name,
                                    const std::u16string& defaultText);
void SetParam(ParamMap& map, const std::u16string& name, const ThreeTypesHolder& holder);
