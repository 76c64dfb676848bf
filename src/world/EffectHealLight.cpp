/*
 * For the first kSparkCount updates, adds one pooled light per frame at a random point over the
 * player heroine's current picture, then removes itself from the map. Each Light plays its
 * animation once while climbing 4 pixels a frame.
 */
#include "world/EffectHealLight.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/HeroineServices.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

namespace {

const AnimationUses kAnimations(u"effect", {u"回復の光"});
constexpr double kBeforeHeroine = 0.0001;
constexpr double kRisePerFrame = 4.0;

void RegisterHealLight() {
    InstanceGenerator::Register<EffectHealLight>(u"EffectHealLight");
}
const InstanceGenerator::Registrar registrar(&RegisterHealLight);

} // namespace

EffectHealLight::Light::Light() {
    SetCharacter(FindSpriteCharacter(u"effect"));
}

void EffectHealLight::Light::Update() {
    Effects::PlayOnce(*this, u"回復の光", counter_, 1);
    SetY(GetY() - kRisePerFrame);
}

void EffectHealLight::Update() {
    // Without a player heroine the frame passes without a spark but still counts towards the end.
    if (counter_ < kSparkCount && PlayerHeroine) {
        const Mover& heroine = HeroineMover(*PlayerHeroine);
        RefObj<Light> light = Effects::TakeFromPool<Light>();
        if (Light* l = light.Get()) {
            int w = 0, h = 0;
            const int32_t picture = heroine.GetImageHandle();
            // With no picture or no readable size, w and h stay 0 and the spark lands exactly on
            // the heroine's position.
            if (picture == -1 || GetGraphSize(picture, &w, &h) == -1) {
                w = h = 0;
            }
            // x spreads across the picture's width around the heroine and y up to half its height
            // above her; a 40 by 60 picture gives about ±20 across and up to 30 up.
            l->SetX(heroine.GetX() + GetRandomUpTo(w) - w / 2);
            l->SetY(heroine.GetY() - GetRandomUpTo(h / 2));
            l->SetZ(heroine.GetZ() - kBeforeHeroine);
            Effects::AddToMap(light.CopyAsBase<Sprite>());
        }
    }
    ++counter_;
    // Removing itself after the last spark keeps a long game from piling up spent spawners.
    if (counter_ >= kSparkCount) {
        Effects::RemoveFromMap(*this);
    }
}
