/*
 * Sets up Monica with her character and slow speeds and loops her stand; her debug frame count
 * rises only when the debug info is drawn.
 */
#include "characters/Monica.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "kit/kit.h"

namespace {

void RegisterMonica() {
    InstanceGenerator::Register<Monica>(u"Monica");
}
const InstanceGenerator::Registrar registrar(&RegisterMonica);

const AnimationUses kAnimations(u"monica", {u"立ち"});

constexpr double kSpeed = 1.0;
constexpr int32_t kStandFramesPerImage = 5;

} // namespace

Monica::Monica() : Heroine(false) {
    SetCharacter(FindSpriteCharacter(u"monica"));
}

void Monica::GetMoveSpeeds(double& walk, double& jump) {
    walk = kSpeed;
    jump = kSpeed;
}

void Monica::DrawDebugInfo() {
    DrawFormattedText(0, 60, PackColor(255, 255, 255), u"frame:%d", debugFrameCount_);
    ++debugFrameCount_;
}

void Monica::OnStand(bool first) {
    // The counter restarts on the stand's first frame, so every stand begins at its first picture.
    if (first) {
        standCounter_ = 0;
    }
    // A sprite without her character shows nothing.
    if (GetCharacter()) {
        AnimateLoop(u"立ち", standCounter_, kStandFramesPerImage);
    }
}
