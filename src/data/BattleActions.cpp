#include "data/BattleActions.h"

// The registry is built on first use: registrations run among other files' static initialisers.

BattleActions::BattleActions(const std::u16string& enemyClass,
                             std::initializer_list<std::u16string> actions,
                             std::initializer_list<std::u16string> needExit) {
    Registry().push_back({enemyClass, actions, needExit});
}

const std::vector<BattleActionUse>& BattleActions::All() {
    return Registry();
}

std::vector<BattleActionUse>& BattleActions::Registry() {
    static std::vector<BattleActionUse> registry;
    return registry;
}
