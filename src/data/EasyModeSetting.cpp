#include "data/EasyModeSetting.h"

#include "base/Log.h"
#include "data/TaskListFactory.h"

double EasyModeMultipliers[kEasyModeMultiplierCount] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

namespace {

// In the order the keys are looked for: a statement sets only the first one it carries.
constexpr const char16_t* kKeys[kEasyModeMultiplierCount] = {
    u"dammage_mag", u"muteki_count_mag", u"pee_inc_mag",
    u"poo_inc_mag", u"hungry_dec_mag",   u"enemy_regenerate_timing_mag",
};

} // namespace

void EasyModeSetting::Load() {
    const std::u16string table = u"イージーモード設定";
    const int count = CommonStore.GetStatementCount(table);
    // An empty entry holds one empty statement, so only a missing entry ends the process here.
    if (count == 0) {
        LogFatal(u"EasyModeSetting::Load イージーモード設定の読み込みに失敗");
    }
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap arguments;
        if (!CommonStore.GetCommand(table, i, command, arguments) || command != u"#define") {
            continue;
        }
        for (int k = 0; k < kEasyModeMultiplierCount; ++k) {
            const ThreeTypesHolder* value = nullptr;
            if (HasParam(arguments, kKeys[k], &value)) {
                EasyModeMultipliers[k] = value->GetDouble();
                break;
            }
        }
    }
}
