/*
 * An invisible block that runs in the last update pass each frame. It finds every party member
 * overlapping it and moves each one kPushOut pixels to the side of the block's x that the member
 * stands on.
 */
#include "world/InvisibleBlock.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "world/FacilityDoorBase.h"

#include <optional>
#include <vector>

namespace {

const AnimationUses kAnimations(u"info", {u"見えないブロック"}, AnimationUses::kTouching);
// PartyMember: every heroine of the party, the player included.
constexpr int32_t kPartyGroup = 4;
// The last update pass, after the characters have moved.
constexpr int32_t kLastLayer = 2;

void RegisterInvisibleBlock() {
    InstanceGenerator::Register<InvisibleBlock>(u"InvisibleBlock",
                                                &Facilities::Create<InvisibleBlock>);
}
const InstanceGenerator::Registrar registrar(&RegisterInvisibleBlock);

} // namespace

InvisibleBlock::InvisibleBlock(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"info"));
    SetX(8.0);
    SetY(1.0);
    SetZ(Facilities::kDepth);
}

void InvisibleBlock::Update() {
    SetImage(u"見えないブロック", 0);
    SetVisible(false);
    SetUpdateLayer(kLastLayer);
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    std::vector<Sprite*> members;
    HitChecker::FindOverlapping(this, *map, kPartyGroup, false, members, nullptr, std::nullopt,
                                1.0);
    for (Sprite* member : members) {
        // A member left of the block goes to x − 16 and any other to x + 16: with the block at
        // 200, a member at 195 goes to 184 and one at 200 goes to 216.
        member->SetX(GetX() > member->GetX() ? GetX() - kPushOut : GetX() + kPushOut);
    }
}
