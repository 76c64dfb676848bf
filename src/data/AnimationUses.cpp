#include "data/AnimationUses.h"

AnimationUses::AnimationUses(const std::u16string& character,
                             std::initializer_list<std::u16string> animations, Kind kind) {
    for (const std::u16string& animation : animations) {
        Registry().push_back({character, animation, kind == kTouching});
    }
}

const std::vector<AnimationUse>& AnimationUses::All() {
    return Registry();
}

std::vector<AnimationUse>& AnimationUses::Registry() {
    // Built on first use: registrations run among other files' static initialisers.
    static std::vector<AnimationUse> registry;
    return registry;
}
