/*
 * A wooden door whose FacilityDoorBase states pick one of two images of the same picture: image 1
 * while opening, image 0 while closing or idle. The base decides when each step runs.
 */
#include "world/FacilityWoodDoor.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

const AnimationUses kAnimations(u"facilities", {u"木製ドア"});
constexpr uint32_t kClosed = 0;
constexpr uint32_t kOpen = 1;

void RegisterWoodDoor() {
    InstanceGenerator::Register<FacilityWoodDoor>(u"FacilityWoodDoor",
                                                  &Facilities::Create<FacilityWoodDoor>);
}
const InstanceGenerator::Registrar registrar(&RegisterWoodDoor);

} // namespace

FacilityWoodDoor::FacilityWoodDoor(const RefObj<SendValue>&)
    : FacilityDoorBase(u"open_wood_door1") {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetY(-16.0);
    SetZ(Facilities::kDepth);
}

void FacilityWoodDoor::OpeningStep(bool) {
    SetImage(u"木製ドア", kOpen);
}

void FacilityWoodDoor::ClosingStep(bool) {
    SetImage(u"木製ドア", kClosed);
}

void FacilityWoodDoor::IdleStep(bool) {
    SetImage(u"木製ドア", kClosed);
}
