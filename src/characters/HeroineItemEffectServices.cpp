// What the held, worn and usable items change of the heroine.
#include "base/WideNumber.h"
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"

#include <algorithm>

void HeroineSetItemCapacity(Heroine& heroine, int32_t capacity) {
    heroine.SetItemCapacity(capacity);
}

void HeroineAddInvincibleFrames(Heroine& heroine, int32_t frames) {
    heroine.SetInvincibleCount(heroine.GetInvincibleCount() + frames);
}

void HeroineAddExperience(Heroine& heroine, int32_t experience) {
    // Widening to 64 bits before the add keeps the sum from wrapping, and SaturateToInt32 pins it
    // to the int32 range, so 2147483000 plus 1000 stays at INT32_MAX.
    heroine.SetExperience(SaturateToInt32(int64_t{heroine.GetExperience()} + experience));
}

void HeroineLevelUp(Heroine& heroine) {
    heroine.LevelUp();
}

void HeroineAddBowel(Heroine& heroine, double value) {
    // The upper bound is floored at zero so clamp never gets a maximum below its minimum; a
    // negative value can empty the meter but never push it below zero.
    heroine.SetBowel(
        std::clamp(heroine.GetBowel() + value, 0.0, std::max(heroine.GetMaxBowel(), 0.0)));
}
