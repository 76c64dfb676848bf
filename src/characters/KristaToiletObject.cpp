/*
 * Builds the toilet-scene prop from a generator row. It is driven by alpha fades, by a script
 * while an event runs, and by the "kill" command.
 */
#include "characters/KristaToiletObject.h"

#include "characters/ExcreteScene.h"
#include "data/SpriteCharacter.h"
#include "framework/SpriteGeneratorInfo.h"

namespace {

// Reads animation_name and z from generator info; any other value leaves an empty animation and
// depth 0.
RefObj<InstanceGenerator> CreateProp(RefObj<SendValue> value) {
    std::u16string animation;
    double depth = 0.0;
    if (auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        animation = GetParamOrDefault(info->params, u"animation_name", u"").GetString();
        depth = GetParamOrDefault(info->params, u"z", u"0").GetDouble();
    }
    return RefObj<InstanceGenerator>(
        static_cast<InstanceGenerator*>(new KristaToiletObject(animation, depth)));
}

void RegisterProp() {
    InstanceGenerator::Register<KristaToiletObject>(u"KristaToiletObject", &CreateProp);
}
const InstanceGenerator::Registrar registrar(&RegisterProp);

} // namespace

KristaToiletObject::KristaToiletObject(const std::u16string& animation, double depth)
    : animation_(animation), depth_(depth) {
    SetCharacter(FindSpriteCharacter(u"krista"));
    // Alpha starts at 0 so the fade-in rises from fully hidden.
    SetAlpha(0);
    StartFade(kFadeIn, nullptr);
}

void KristaToiletObject::InitOnStage() {
    SetZ(depth_);
}

void KristaToiletObject::Update() {
    Mover::Update();
    if (running_) {
        // While an event runs the script drives the picture; otherwise image 0 of animation_ is
        // set again every frame.
        DoTFCmd();
    } else if (GetCharacter()) {
        SetImage(animation_, 0);
    }
}

void KristaToiletObject::StartEvent(const std::u16string& key, const std::u16string& label) {
    running_ = true;
    StartScript(key, label);
}

void KristaToiletObject::EndEvent() {
    running_ = false;
}

void KristaToiletObject::ReceiveShortCommand(const std::u16string& command,
                                             const ThreeTypesHolder& /*parameter*/) {
    if (command == u"kill") {
        // Alpha is set to 255 first so the fade-out starts from fully shown, and RemoveFadedSprite
        // runs when it ends; other commands are ignored.
        SetAlpha(255);
        StartFade(kFadeOut, &RemoveFadedSprite);
    }
}
