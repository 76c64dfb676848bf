#include "data/ClassUses.h"

ClassUses::ClassUses(const std::u16string& className, const std::u16string& command) {
    Registry().push_back({className, command});
}

const std::vector<ClassUse>& ClassUses::All() {
    return Registry();
}

std::vector<ClassUse>& ClassUses::Registry() {
    // Built on first use: registrations run among other files' static initialisers.
    static std::vector<ClassUse> registry;
    return registry;
}
