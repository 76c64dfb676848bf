/*
 * A wooden door that asks the hit checker every frame which sprites touch it and answers in OnHit.
 * An idle door asks only about the heroine, a swinging one about every mover. A touch opens an
 * idle or closing door, no touch closes an opening one, and each such change plays a sound.
 */
#include "world/FacilityWoodDoor2.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"

#include <optional>

namespace {

const AnimationUses kIdle(u"facilities", {u"木製ドア2"}, AnimationUses::kTouching);
const AnimationUses kSwings(u"facilities", {u"木製ドア2_オープン", u"木製ドア2_クローズ"},
                            AnimationUses::kTouching);
// Heroine: the player while she is not hurt.
constexpr int32_t kHeroineGroup = 1;
constexpr int32_t kMoverGroup = 8;
constexpr int32_t kFramesPerImage = 3;

void RegisterWoodDoor2() {
    InstanceGenerator::Register<FacilityWoodDoor2>(u"FacilityWoodDoor2",
                                                   &Facilities::Create<FacilityWoodDoor2>);
}
const InstanceGenerator::Registrar registrar(&RegisterWoodDoor2);

} // namespace

FacilityWoodDoor2::FacilityWoodDoor2(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetY(-16.0);
    SetZ(Facilities::kDepth);
}

void FacilityWoodDoor2::IdleStep(bool) {
    SetImage(u"木製ドア2", 0);
    RequestTouch(kHeroineGroup);
}

void FacilityWoodDoor2::OpeningStep(bool firstFrame) {
    Swing(u"木製ドア2_オープン", firstFrame);
}

void FacilityWoodDoor2::ClosingStep(bool firstFrame) {
    Swing(u"木製ドア2_クローズ", firstFrame);
}

void FacilityWoodDoor2::Swing(const std::u16string& animation, bool firstFrame) {
    if (firstFrame) {
        // Each swing starts from its first image.
        counter_ = 0;
    }
    // The last image stays once the swing is done.
    if (Animate(animation, counter_, kFramesPerImage, true)) {
        --counter_;
    }
    // Checking the whole mover group during a swing lets any mover in the doorway keep the door
    // open or reopen it.
    RequestTouch(kMoverGroup);
}

void FacilityWoodDoor2::RequestTouch(int32_t groupMask) {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, groupMask, true,
                                 std::nullopt, std::nullopt, 1.0, {});
    }
}

void FacilityWoodDoor2::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                              RefObj<SendValue> payload) {
    payload.Release();
    // Idle (6) shares the closing flag 2: a touch opens an idle or closing door.
    if (sprites.empty() && (GetState() & kOpening)) {
        Close();
    } else if (!sprites.empty() && (GetState() & kClosing)) {
        Open();
    } else {
        // A touched opening door, or an untouched idle or closing one, changes nothing and plays
        // no sound.
        return;
    }
    Facilities::PlayEffect(u"open_wood_door2");
}
