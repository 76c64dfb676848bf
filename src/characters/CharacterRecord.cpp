// What others read of a heroine's CharacterRecord before any heroine exists: the class it
// belongs to, which the save files need to rebuild the party.
#include "framework/HeroineServices.h"

namespace {

constexpr size_t kClassNameOffset = 64;
constexpr size_t kClassNameUnits = 32;

} // namespace

std::u16string ReadRecordClassName(const DataHangar<unsigned char>& record) {
    std::u16string name;
    for (size_t i = 0; i < kClassNameUnits; ++i) {
        const size_t at = kClassNameOffset + 2 * i;
        if (at + 1 >= record.Size()) {
            break;
        }
        const auto unit = static_cast<char16_t>(record[at] | record[at + 1] << 8);
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    return name;
}
