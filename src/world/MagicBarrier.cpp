/*
 * A translucent barrier that loops the animation of one of four colours until the "clear" command.
 * From then on it fades by kFadeStep alpha each frame and leaves the map once faded out.
 */
#include "world/MagicBarrier.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/FacilityDoorBase.h"
#include "world/SimpleEffect.h"

#include <array>

namespace {

const std::array<const char16_t*, 4> kPictures = {u"魔法障壁_白", u"魔法障壁_青", u"魔法障壁_緑",
                                                  u"魔法障壁_赤"};
const AnimationUses kAnimations(u"magic_barrier",
                                {kPictures[0], kPictures[1], kPictures[2], kPictures[3]});
constexpr int32_t kFramesPerImage = 3;
constexpr uint8_t kFadeStep = 10;

void RegisterBarrier() {
    InstanceGenerator::Register<MagicBarrier>(u"MagicBarrier", &Facilities::Create<MagicBarrier>);
}
const InstanceGenerator::Registrar registrar(&RegisterBarrier);

} // namespace

MagicBarrier::MagicBarrier(const RefObj<SendValue>& info) {
    SetCharacter(FindSpriteCharacter(u"magic_barrier"));
    SetAlpha(kAlpha);
    SetZ(Facilities::kDepth);
    ParamMap params = Facilities::ParamsOf(info);
    SetIdentityName(GetParamOrDefault(params, u"identity_name", u"").GetString());
    // Exact, lower-case names; anything else is white.
    colour_ = Facilities::NamedValue(params, u"color", {{u"blue", 1}, {u"green", 2}, {u"red", 3}});
}

void MagicBarrier::Update() {
    if (Animate(kPictures[static_cast<size_t>(colour_)], counter_, kFramesPerImage, true)) {
        // Resetting the counter when the animation ends makes it loop.
        counter_ = 0;
    }
    if (clearing_ != 1) {
        return;
    }
    // This test keeps the subtraction from going below zero: from 35 the alpha goes 25, 15, 5, and
    // then 5 is set to 0 and the barrier is removed.
    if (GetAlpha() > kFadeStep) {
        SetAlpha(static_cast<uint8_t>(GetAlpha() - kFadeStep));
    } else {
        SetAlpha(0);
        Effects::RemoveFromMap(*this);
    }
}

void MagicBarrier::ReceiveShortCommand(const std::u16string& command, const ThreeTypesHolder&) {
    if (command == u"clear") {
        clearing_ = 1;
    }
}
