#include "characters/Milene.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"

namespace {

constexpr char16_t kStand[] = u"立つ";
const AnimationUses kAnimations(u"milene", {kStand});

void RegisterMilene() {
    InstanceGenerator::Register<Milene>(u"Milene");
}
const InstanceGenerator::Registrar registrar(&RegisterMilene);

} // namespace

Milene::Milene() {
    SetCharacter(FindSpriteCharacter(u"milene"));
}

void Milene::Update() {
    if (running_) {
        DoTFCmd();
        return;
    }
    // Without a character the stand has no images: it ends at once and starts over.
    if (!GetCharacter() || Animate(kStand, counter_, kFramesPerImage, true)) {
        counter_ = 0;
    }
}

void Milene::StartEvent(const std::u16string& key, const std::u16string& label) {
    running_ = true;
    StartScript(key, label);
}

void Milene::EndEvent() {
    running_ = false;
}
