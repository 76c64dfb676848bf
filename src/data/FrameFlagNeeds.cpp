#include "data/FrameFlagNeeds.h"

// The registry is built on first use: registrations run among other files' static initialisers.

FrameFlagNeeds::FrameFlagNeeds(const std::u16string& character, const std::u16string& animation,
                               int32_t image, uint8_t flag) {
    Registry().push_back({character, animation, image, flag});
}

const std::vector<FrameFlagNeed>& FrameFlagNeeds::All() {
    return Registry();
}

std::vector<FrameFlagNeed>& FrameFlagNeeds::Registry() {
    static std::vector<FrameFlagNeed> registry;
    return registry;
}
