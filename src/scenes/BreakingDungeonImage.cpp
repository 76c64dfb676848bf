/*
 * Shows the collapsing-dungeon picture from the "ending" character at twice its size in front of
 * the map. Each update plays the rumble on the first count, passes counter_ to Animate, pins the
 * picture to the camera and shakes it. It removes itself from the map once Animate reports the
 * end, or at once when it has no character.
 */
#include "scenes/BreakingDungeonImage.h"

#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

namespace {

constexpr double kDepth = -0.1;
constexpr double kScale = 2.0;

const AnimationUses kAnimations(u"ending", {BreakingDungeonImage::kAnimation});

void RegisterBreakingDungeon() {
    InstanceGenerator::Register<BreakingDungeonImage>(u"BreakingDungeonImage");
}

const InstanceGenerator::Registrar registrar(&RegisterBreakingDungeon);

} // namespace

BreakingDungeonImage::BreakingDungeonImage() {
    SetCharacter(FindSpriteCharacter(u"ending"));
    SetZ(kDepth);
    SetScale(kScale);
}

void BreakingDungeonImage::Update() {
    MapBase* map = CurrentMap.Get();
    if (counter_ == 0) {
        PlaySoundOnce(SETable.Get(u"dungeon_break"));
    }
    // Without its pictures there is nothing to play: it leaves at once.
    const bool end = !GetCharacter() || Animate(kAnimation, counter_, kFramesPerImage, true);
    if (end && map) {
        map->RemoveSprite(this);
    }
    if (map) {
        const MapPoint camera = map->GetCamera();
        SetX(camera.x);
        // Odd counts sit at camera y + kShake and even counts at camera y - kShake, so with kShake
        // 2 the picture jumps 4 pixels every frame.
        SetY(camera.y + (counter_ % 2 == 1 ? kShake : -kShake));
    }
}
