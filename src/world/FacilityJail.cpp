/*
 * Shows a cage that each frame either runs its own script commands or shows its still picture.
 * After "open" it climbs one pixel per frame from the height it had when placed on stage.
 */
#include "world/FacilityJail.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/FacilityDoorBase.h"

namespace {

const AnimationUses kAnimations(u"facilities", {u"檻"});
// It stops once above start y − 96, 97 pixels up.
constexpr double kRise = 96.0;

void RegisterJail() {
    InstanceGenerator::Register<FacilityJail>(u"FacilityJail", &Facilities::Create<FacilityJail>);
}
const InstanceGenerator::Registrar registrar(&RegisterJail);

} // namespace

FacilityJail::FacilityJail(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetZ(Facilities::kDepth);
}

void FacilityJail::InitOnStage() {
    // Base height for the rise in Update.
    startY_ = GetY();
}

void FacilityJail::Update() {
    if (scriptRunning_) {
        // The script sets the picture.
        DoTFCmd();
    } else {
        SetImage(u"檻", 0);
    }
    if (opened_ && GetY() >= startY_ - kRise) {
        SetY(GetY() - 1.0);
    }
}

void FacilityJail::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command == u"open") {
        Facilities::PlayEffect(u"open_steel_door");
        // Each "open" plays the sound again, while the flag itself only latches.
        opened_ = true;
    }
}

void FacilityJail::StartEvent(const std::u16string& key, const std::u16string& label) {
    StartScript(key, label);
    scriptRunning_ = true;
}

void FacilityJail::EndEvent() {
    scriptRunning_ = false;
}
