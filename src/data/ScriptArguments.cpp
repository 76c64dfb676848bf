/*
 * Keeps a process-wide list of the argument names each script command requires, and reports the
 * first name a statement lacks. Constructors append to a function-local static registry.
 * FirstMissing checks every registration of the command in registration order, so duplicate
 * registrations are all checked.
 */
#include "data/ScriptArguments.h"

#include <utility>

// The registry is built on first use: registrations run among other files' static initialisers.

ScriptArguments::ScriptArguments(const std::u16string& command,
                                 std::vector<std::u16string> required) {
    Registry().push_back({command, std::move(required)});
}

const std::vector<ScriptArgumentNeed>& ScriptArguments::All() {
    return Registry();
}

std::u16string ScriptArguments::FirstMissing(const std::u16string& command,
                                             const ParamMap& arguments) {
    for (const ScriptArgumentNeed& need : Registry()) {
        if (need.command != command) {
            continue;
        }
        for (const std::u16string& name : need.required) {
            if (!FindParam(arguments, name)) {
                return name;
            }
        }
    }
    // An unregistered command also gets the empty text.
    return u"";
}

std::vector<ScriptArgumentNeed>& ScriptArguments::Registry() {
    static std::vector<ScriptArgumentNeed> registry;
    return registry;
}
