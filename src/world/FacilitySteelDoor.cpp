/*
 * A steel door driven by FacilityDoorBase's states. Idle keeps it at its place, or 112 pixels up
 * if the check flag was on at construction. Opening lifts it kRiseStep pixels per frame, and
 * closing leaves it where it is.
 */
#include "world/FacilitySteelDoor.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

const AnimationUses kAnimations(u"facilities", {u"鉄製ドア"});
constexpr double kRiseStep = 4.0;

void RegisterSteelDoor() {
    InstanceGenerator::Register<FacilitySteelDoor>(u"FacilitySteelDoor",
                                                   &Facilities::Create<FacilitySteelDoor>);
}
const InstanceGenerator::Registrar registrar(&RegisterSteelDoor);

} // namespace

FacilitySteelDoor::FacilitySteelDoor(const RefObj<SendValue>& info)
    : FacilityDoorBase(u"open_steel_door") {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetY(-16.0);
    SetZ(Facilities::kDepth);
    openFromStart_ = Facilities::IsCheckFlagOn(info);
}

void FacilitySteelDoor::ReceiveShortCommand(const std::u16string& command,
                                            const ThreeTypesHolder&) {
    if (command == u"open") {
        SetState(kOpening);
    }
}

void FacilitySteelDoor::StartEvent(const std::u16string& key, const std::u16string& label) {
    StartScript(key, label);
}

void FacilitySteelDoor::IdleStep(bool) {
    SetImage(u"鉄製ドア", 0);
    // The place it stands on is known only once the generator has placed it.
    if (startY_ == 0.0) {
        startY_ = GetY();
    }
    if (openFromStart_) {
        SetY(startY_ - kRise);
    }
}

void FacilitySteelDoor::OpeningStep(bool) {
    SetImage(u"鉄製ドア", 0);
    // With steps of 4 the door reaches startY_ − 112 after 28 frames, and this test then stops it
    // exactly there.
    if (GetY() > startY_ - kRise) {
        SetY(GetY() - kRiseStep);
    }
}

void FacilitySteelDoor::ClosingStep(bool) {
    // A risen door stays up.
    SetImage(u"鉄製ドア", 0);
}
