/*
 * A floor picture sprite whose image is chosen by the row's floor parameter, drawn
 * half-transparent at a fixed depth.
 */
#include "world/ToiletFloorBlock.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/FacilityDoorBase.h"

namespace {

const AnimationUses kAnimations(u"block", {u"トイレ床"});
// After chip layer 3, before the characters at depth 0.
constexpr double kDepth = -0.0001;
constexpr uint8_t kAlpha = 160;

void RegisterToiletFloor() {
    InstanceGenerator::Register<ToiletFloorBlock>(u"ToiletFloorBlock",
                                                  &Facilities::Create<ToiletFloorBlock>);
}
const InstanceGenerator::Registrar registrar(&RegisterToiletFloor);

} // namespace

ToiletFloorBlock::ToiletFloorBlock(const RefObj<SendValue>& info) {
    SetCharacter(FindSpriteCharacter(u"block"));
    ParamMap params = Facilities::ParamsOf(info);
    // A row without floor reads "0", so it shows no picture.
    floor_ = GetParamOrDefault(params, u"floor", u"0").GetInt();
}

void ToiletFloorBlock::Update() {
    // Floor 0 asks for image −1, past the animation: no picture.
    SetImage(u"トイレ床", static_cast<uint32_t>(floor_ - 1));
    // The depth puts the picture in the near sprite band, over chip layer 3; depth and alpha are
    // set again on every Update.
    SetZ(kDepth);
    SetAlpha(kAlpha);
}
