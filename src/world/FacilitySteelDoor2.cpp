/*
 * A coloured steel door on FacilityDoorBase's states. The constructor reads its identity name,
 * colour and check flag, and the colour picks the matching entries of the parallel idle and
 * opening picture tables. Opening plays its animation once and holds the last image. A door whose
 * flag is on enters the opening state at once, with its counter set to the end.
 */
#include "world/FacilitySteelDoor2.h"

#include "data/AnimationInformationTable.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

#include <array>

namespace {

const std::array<const char16_t*, 4> kIdlePictures = {u"鉄製ドア2", u"鉄製ドア2(緑)",
                                                      u"鉄製ドア2(青)", u"鉄製ドア2(紫)"};
const std::array<const char16_t*, 4> kOpeningPictures = {
    u"鉄製ドア2_オープン", u"鉄製ドア2(緑)_オープン", u"鉄製ドア2(青)_オープン",
    u"鉄製ドア2(紫)_オープン"};
const AnimationUses kIdleUses(u"facilities", {kIdlePictures[0], kIdlePictures[1], kIdlePictures[2],
                                              kIdlePictures[3]});
const AnimationUses kOpeningUses(u"facilities", {kOpeningPictures[0], kOpeningPictures[1],
                                                 kOpeningPictures[2], kOpeningPictures[3]});

void RegisterSteelDoor2() {
    InstanceGenerator::Register<FacilitySteelDoor2>(u"FacilitySteelDoor2",
                                                    &Facilities::Create<FacilitySteelDoor2>);
}
const InstanceGenerator::Registrar registrar(&RegisterSteelDoor2);

} // namespace

FacilitySteelDoor2::FacilitySteelDoor2(const RefObj<SendValue>& info)
    : FacilityDoorBase(u"open_steel_door") {
    SetCharacter(FindSpriteCharacter(u"facilities"));
    SetX(8.0);
    SetY(-16.0);
    SetZ(Facilities::kDepth);
    ParamMap params = Facilities::ParamsOf(info);
    SetIdentityName(GetParamOrDefault(params, u"identity_name", u"").GetString());
    // Exact, lower-case names; anything else is plain.
    colour_ =
        Facilities::NamedValue(params, u"color", {{u"green", 1}, {u"blue", 2}, {u"purple", 3}});
    openFromStart_ = Facilities::IsCheckFlagOn(info);
    if (openFromStart_) {
        // Enters the opening state at once; the first frame of OpeningStep sees openFromStart_ and
        // skips to the end.
        StartOpening();
    }
}

void FacilitySteelDoor2::ReceiveShortCommand(const std::u16string& command,
                                             const ThreeTypesHolder&) {
    if (command == u"open") {
        // Goes through the base's Open(), where FacilitySteelDoor sets the state directly.
        Open();
    }
}

void FacilitySteelDoor2::StartEvent(const std::u16string& key, const std::u16string& label) {
    StartScript(key, label);
}

void FacilitySteelDoor2::IdleStep(bool) {
    SetImage(kIdlePictures[static_cast<size_t>(colour_)], 0);
}

void FacilitySteelDoor2::OpeningStep(bool firstFrame) {
    const std::u16string picture = kOpeningPictures[static_cast<size_t>(colour_)];
    if (firstFrame) {
        // A door open from the start shows the last image of its opening at once.
        const SpriteCharacter* character = GetCharacter();
        const int32_t images =
            character ? static_cast<int32_t>(character->GetAnimation(picture).FrameCount()) : 0;
        // One less than the total ticks is the last tick of the last image: five images give 5 × 4
        // − 1 = 19.
        counter_ = openFromStart_ ? images * kFramesPerImage - 1 : 0;
    }
    if (Animate(picture, counter_, kFramesPerImage, true)) {
        // Once the animation ends the counter steps back, so the last image stays.
        --counter_;
    }
}
