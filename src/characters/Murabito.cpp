/*
 * Creates a villager at depth kDepth whose update runs the mover's update and, between StartEvent
 * and EndEvent, his script.
 */
#include "characters/Murabito.h"

#include "data/SpriteCharacter.h"

namespace {

void RegisterMurabito() {
    InstanceGenerator::Register<Murabito>(u"Murabito");
}
const InstanceGenerator::Registrar registrar(&RegisterMurabito);

} // namespace

Murabito::Murabito() {
    SetCharacter(FindSpriteCharacter(u"murabito"));
    SetZ(kDepth);
}

void Murabito::Update() {
    Mover::Update();
    if (running_) {
        DoTFCmd();
    }
}

void Murabito::StartEvent(const std::u16string& key, const std::u16string& label) {
    running_ = true;
    StartScript(key, label);
}

void Murabito::EndEvent() {
    running_ = false;
}
