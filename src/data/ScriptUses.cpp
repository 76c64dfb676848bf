#include "data/ScriptUses.h"

// The registry is built on first use: registrations run among other files' static initialisers.

ScriptUses::ScriptUses(const std::u16string& key, const std::u16string& label,
                       ScriptUse::Runner runner) {
    Registry().push_back({key, label, runner, {}});
}

ScriptUses::ScriptUses(const std::u16string& key, const std::u16string& label,
                       ScriptUse::Runner runner, const std::u16string& lateVariable) {
    Registry().push_back({key, label, runner, lateVariable});
}

const std::vector<ScriptUse>& ScriptUses::All() {
    return Registry();
}

std::vector<ScriptUse>& ScriptUses::Registry() {
    static std::vector<ScriptUse> registry;
    return registry;
}
