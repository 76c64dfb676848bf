/*
 * Registers the light spell under its class name so scripts can create it and declares its one
 * "brigitte" animation. It then pulses it each frame until kLifetime frames have passed, and takes
 * it off the map.
 */
#include "characters/BrigitteMagicLight.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "world/SimpleEffect.h"

namespace {

void RegisterMagicLight() {
    InstanceGenerator::Register<BrigitteMagicLight>(u"BrigitteMagicLight");
}
const InstanceGenerator::Registrar registrar(&RegisterMagicLight);

const AnimationUses kAnimations(u"brigitte", {u"魔法_光"});

} // namespace

BrigitteMagicLight::BrigitteMagicLight() {
    SetCharacter(FindSpriteCharacter(u"brigitte"));
}

BrigitteMagicLight::~BrigitteMagicLight() = default;

void BrigitteMagicLight::Update() {
    // Without the character no picture is set, but the scale and alpha still pulse.
    if (GetCharacter()) {
        SetImage(u"魔法_光", 0);
    }
    // It pulses: large and bright on odd frames, small and faint on even ones.
    const bool odd = animCounter_ % 2 == 1;
    SetScale(odd ? 1.5 : 1.0);
    SetAlpha(odd ? 178 : 128);
    // The light is drawn on counts 0 to 29; the update that draws count 29 raises it to 30 and
    // removes it.
    if (++animCounter_ >= kLifetime) {
        Effects::RemoveFromMap(*this);
    }
}
