/*
 * Lengthens the invincibility of a heroine who takes damage while holding the talisman, scaled in
 * easy mode.
 */
#include "items/ItemTalisman.h"

#include "base/WideNumber.h"
#include "data/EasyModeSetting.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"

namespace {

constexpr int32_t kTaken = 1;
constexpr int32_t kEasy = 1;

void RegisterTalisman() {
    InstanceGenerator::Register<ItemTalisman>(u"ItemTalisman");
}

const InstanceGenerator::Registrar registrar(&RegisterTalisman);

} // namespace

void ItemTalisman::OnHeldDamage(Sprite* /*first*/, Sprite* second, int32_t /*value*/,
                                int32_t* /*result*/, int32_t kind) {
    // Only the damaged sprite, second, counts, and only if it is a heroine.
    Heroine* heroine = kind == kTaken ? SpriteAsHeroine(second) : nullptr;
    if (!heroine) {
        return;
    }
    // In easy mode kExtraFrames is multiplied and clamped to int32; for example, a multiplier of
    // 1.5 gives 45 frames.
    const int32_t frames =
        GameDifficulty == kEasy
            ? ClampToInt32(EasyModeMultipliers[kEasyMutekiCountMag] * kExtraFrames)
            : kExtraFrames;
    HeroineAddInvincibleFrames(*heroine, frames);
}
