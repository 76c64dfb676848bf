/*
 * Emits a short cloud of pooled puffs from a named body part of its owner, one puff per frame for
 * puffCount_ frames, each aimed at a random angle around straight down. The constructor reads the
 * script's generator parameters, and Update plays the optional sound on its first frame. Each
 * FartEntity keeps its launch direction. It first drifts and sinks along that direction, and from
 * its tenth frame it also rises faster and faster.
 */
#include "world/EffectFart.h"

#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "data/StringEnum.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

const AnimationUses kAnimations(u"effect", {u"悪臭", u"悪臭(白)"});
// A tiny z step puts each puff just in front of the owner.
constexpr double kBeforeOwner = 0.00001;
constexpr uint8_t kPuffAlpha = 40;

RefObj<InstanceGenerator> CreateFart(RefObj<SendValue> info) {
    // The factory registered under "EffectFart"; the generator info carries the script's
    // parameters.
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new EffectFart(info)));
}

void RegisterFart() {
    InstanceGenerator::Register<EffectFart>(u"EffectFart", &CreateFart);
}
const InstanceGenerator::Registrar registrar(&RegisterFart);

} // namespace

EffectFart::FartEntity::FartEntity() {
    SetCharacter(FindSpriteCharacter(u"effect"));
    SetAlpha(kPuffAlpha);
}

void EffectFart::FartEntity::Launch(double velocityX, double velocityY, int32_t picture) {
    velocityX_ = velocityX;
    velocityY_ = velocityY;
    picture_ = picture;
}

void EffectFart::FartEntity::Update() {
    // The counter counts the frames before this one.
    if (counter_ >= 1) {
        // Horizontal speed is a quarter of the cosine and vertical speed two thirds of the sine,
        // so a puff spreads slowly sideways while moving down from the part.
        SetX(GetX() + velocityX_ * 0.25);
        SetY(GetY() + velocityY_ / 1.5);
    }
    if (counter_ >= 10) {
        // From frame 10, rise_ is added and then lowered by 0.05: frames 10, 11 and 12 add 0,
        // -0.05 and -0.10, turning the sinking into an accelerating climb.
        SetY(GetY() + rise_);
        rise_ -= 0.05;
    }
    Effects::PlayOnce(*this, picture_ == kWhitePicture ? u"悪臭(白)" : u"悪臭", counter_, 6);
}

EffectFart::EffectFart(const RefObj<SendValue>& value) {
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    // Without generator info the member defaults stand: part 6, spread 90, the yellow picture, no
    // sound, and no owner set here.
    if (!info) {
        return;
    }
    // A script's position base replaces this owner afterwards.
    SetOwner(info->generatingSprite);
    ParamMap params = info->params;
    soundName_ = GetParamOrDefault(params, u"se_name", u"").GetString();
    const std::u16string part = GetParamOrDefault(params, u"fit_parts", u"Hip").GetString();
    // An unknown part name falls back to the hip.
    part_ = SpritePartsNameDefClass().GetValue(part, SpritePart::kHip);
    spread_ = GetParamOrDefault(params, u"max_degree", u"90").GetInt();
    // Only the exact text "white" selects the white puff; any other colour keeps the yellow one.
    if (GetParamOrDefault(params, u"color", u"").GetString() == u"white") {
        picture_ = kWhitePicture;
    }
}

void EffectFart::Update() {
    // After puffCount_ frames Update does nothing further.
    if (counter_ >= puffCount_) {
        return;
    }
    if (counter_ == 0 && !soundName_.empty()) {
        PlaySoundOnce(SETable.Get(soundName_));
    }
    // Without an owner there is no part to start from: the cloud stays empty.
    const Sprite* owner = GetOwner();
    if (owner && counter_ % period_ == 0) {
        // y points down, so 90 degrees is straight down.
        const int32_t degrees = GetRandomUpTo(spread_) - spread_ / 2 + 90;
        const double radians = degrees * std::numbers::pi / 180.0;
        RefObj<FartEntity> puff = Effects::TakeFromPool<FartEntity>();
        // If the pool yields nothing, this frame's puff is skipped but the frame still counts.
        if (FartEntity* p = puff.Get()) {
            double x = 0.0, y = 0.0;
            owner->GetPartPosition(part_, x, y);
            p->SetX(x);
            p->SetY(y);
            p->SetZ(owner->GetZ() - kBeforeOwner);
            // Each puff takes the emitter's scale.
            p->SetScale(GetScale());
            p->Launch(std::cos(radians), std::sin(radians), picture_);
            Effects::AddToMap(puff.CopyAsBase<Sprite>());
        }
    }
    ++counter_;
}
