/*
 * The steel wall reuses the breakable wall's blow counting and burst. It shows image index 0 on
 * every floor and counts only the bomb's blasts.
 */
#include "enemies/BreakableSteelBlock.h"

#include "data/AnimationUses.h"
#include "framework/WeaponServices.h"

namespace {

const AnimationUses kWall(u"block", {u"壊せる鉄壁"}, AnimationUses::kTouching);
const AnimationUses kFragment(u"block", {u"鉄破片"});

void RegisterBreakableSteelBlock() {
    InstanceGenerator::Register<BreakableSteelBlock>(u"BreakableSteelBlock");
}
const InstanceGenerator::Registrar registrar(&RegisterBreakableSteelBlock);

} // namespace

BreakableSteelBlock::BreakableSteelBlock() : BreakableBlock(u"壊せる鉄壁", u"鉄破片", 0) {}

bool BreakableSteelBlock::OnDammaged(Sprite* attacker, int32_t) {
    // Any other blow, including the hammer, flinches the wall but takes no hit point.
    return TakeBlow(attacker && IsBombBlast(*attacker));
}
