/*
 * Lets scripts create a FallingPoop by class name. The factory takes the animation name and the
 * character of the sprite that made it from a SpriteGeneratorInfo. Each Update then draws image 0,
 * moves the object down by a speed that grows by one per frame, and removes it from the map once
 * that speed reaches kLastSpeed.
 */
#include "characters/FallingPoop.h"

#include "framework/SpriteGeneratorInfo.h"
#include "world/SimpleEffect.h"

namespace {

RefObj<InstanceGenerator> CreatePoop(RefObj<SendValue> value) {
    auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get());
    SpriteCharacter* character = nullptr;
    std::u16string animation;
    // Any other kind of value, or none, still makes one, with a null character and an empty
    // animation name.
    if (info) {
        animation = GetParamOrDefault(info->params, u"animation_name", u"").GetString();
        if (info->generatingSprite) {
            character = info->generatingSprite->GetCharacter();
        }
    }
    return RefObj<InstanceGenerator>(
        static_cast<InstanceGenerator*>(new FallingPoop(character, animation)));
}

void RegisterPoop() {
    InstanceGenerator::Register<FallingPoop>(u"FallingPoop", &CreatePoop);
}
const InstanceGenerator::Registrar registrar(&RegisterPoop);

} // namespace

FallingPoop::FallingPoop(SpriteCharacter* character, const std::u16string& animation)
    : animation_(animation) {
    SetCharacter(character);
}

void FallingPoop::Update() {
    // Without a character there is no picture to look up: it falls unseen.
    if (GetCharacter()) {
        SetImage(animation_, 0);
    }
    SetY(GetY() + fallSpeed_);
    fallSpeed_ += 1.0;
    if (fallSpeed_ >= kLastSpeed) {
        Effects::RemoveFromMap(*this);
    }
}
