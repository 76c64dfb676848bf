/*
 * A wall sprite of the "block" character. Once lowered, either through Lower or because the switch
 * flag was on when it was made, it moves down one pixel per frame from its stage Y.
 */
#include "world/ShieldingBlockFloor8.h"

#include "data/AnimationUses.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "world/FacilityDoorBase.h"

namespace {

const AnimationUses kAnimations(u"block", {u"壊せる壁"});
// The eighth floor's picture of the floor-indexed wall.
constexpr uint32_t kImage = 7;

void RegisterShieldingBlock() {
    InstanceGenerator::Register<ShieldingBlockFloor8>(u"ShieldingBlockFloor8",
                                                      &Facilities::Create<ShieldingBlockFloor8>);
}
// The name registered here is the sprite_class_name that a generator row uses to make this class.
const InstanceGenerator::Registrar registrar(&RegisterShieldingBlock);

} // namespace

ShieldingBlockFloor8::ShieldingBlockFloor8(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"block"));
    SetZ(Facilities::kDepth);
    // Without the scene's flag definitions no flag is set.
    if (CommonUse::GetGameFlagDef() &&
        IsFlagOn(GameFlags, FlagInfo::getFlagID(kSwitchPushedFlag))) {
        lowered_ = 1;
    }
}

void ShieldingBlockFloor8::InitOnStage() {
    // The sink is measured from the Y the block has when it goes on stage.
    startY_ = GetY();
}

void ShieldingBlockFloor8::Update() {
    SetImage(u"壊せる壁", kImage);
    // At one pixel per Update, the full 96-pixel sink takes 96 frames, and the block then stays
    // put.
    if (lowered_ == 1 && GetY() < startY_ + kSink) {
        SetY(GetY() + 1.0);
    }
}
