/*
 * Makes and moves the field's clouds. On its first update CloudGenerator::Update spawns
 * kFirstClouds clouds scattered over the sky, and after that it spawns one at the right edge every
 * kSpawnPeriod updates. SpawnCloud draws a random variant, scale, position and facing, takes a
 * Cloud from its pool and adds it to the map. Each Cloud shows its variant's picture, measures its
 * drawn width once and drifts left until it is past the left edge. Both go through CloudAnimation,
 * so without the "facilities" cloud animation nothing spawns and each generator logs the error
 * only once.
 */
#include "scenes/CloudGenerator.h"

#include "base/Log.h"
#include "data/AnimationInformationTable.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

namespace {

constexpr char16_t kCharacter[] = u"facilities";
constexpr char16_t kAnimation[] = u"雲";
constexpr uint8_t kAlpha = 200;
// Without it the field only logs and stays cloudless, but the sample data must hold it.
const AnimationUses kAnimations(kCharacter, {kAnimation});

// The cloud pictures, or null when the character or its animation is missing.
const AnimationInformation* CloudAnimation(const SpriteCharacter* character) {
    const AnimationInformationTable* table = character ? character->GetAnimations() : nullptr;
    if (!table) {
        return nullptr;
    }
    const auto it = table->Entries().find(kAnimation);
    return it == table->Entries().end() ? nullptr : &it->second;
}

// The picture width of the variant's frame; frame 0 when the animation is shorter.
int32_t FrameWidth(const SpriteCharacter& character, const AnimationInformation& animation,
                   int32_t variant) {
    if (animation.FrameCount() == 0) {
        return 0;
    }
    // A variant past the last frame uses frame 0, for example variant 2 on a two-frame animation.
    const size_t frame =
        static_cast<size_t>(variant) < animation.FrameCount() ? static_cast<size_t>(variant) : 0;
    const SpriteDefinition* definition =
        character.GetDefinition(animation.definitionNumbers[frame]);
    return definition ? definition->image.width : 0;
}

} // namespace

CloudGenerator::Cloud::Cloud() {
    SetCharacter(FindSpriteCharacter(kCharacter));
}

void CloudGenerator::Cloud::Update() {
    if (CloudAnimation(GetCharacter())) {
        SetImage(kAnimation, static_cast<uint32_t>(variant_));
    }
    // The width is measured after SetImage has picked the frame. A zero width, from a missing
    // definition, is measured again on the next update.
    if (drawnWidth_ == 0.0) {
        const SpriteDefinition* definition = GetCurrentDefinition();
        drawnWidth_ = (definition ? definition->image.width : 0) * GetScale();
    }
    // The cloud drifts by half its scale, so a cloud of scale 0.8 moves 0.4 a frame and a cloud of
    // scale 0.5 moves 0.25; larger clouds pass faster.
    SetX(GetX() - GetScale() * 0.5);
    // The cloud leaves once x plus half its drawn width is below 0. With a drawn width of 100 it
    // goes at x -51.
    if (GetX() + drawnWidth_ * 0.5 < 0) {
        Effects::RemoveFromMap(*this);
    }
}

void CloudGenerator::Update() {
    if (!started_) {
        for (int32_t i = 0; i < kFirstClouds; ++i) {
            SpawnCloud(false);
        }
        started_ = true;
    }
    // counter_ restarts at 0 after each spawn, so a new cloud comes every 90 updates.
    if (++counter_ >= kSpawnPeriod) {
        SpawnCloud(true);
        counter_ = 0;
    }
}

void CloudGenerator::SpawnCloud(bool atRightEdge) {
    const SpriteCharacter* character = FindSpriteCharacter(kCharacter);
    const AnimationInformation* animation = CloudAnimation(character);
    if (!animation) {
        if (!missingLogged_) {
            LogError(u"CloudGenerator::SpawnCloud  %s has no animation %s; no clouds", kCharacter,
                     kAnimation);
            missingLogged_ = true;
        }
        return;
    }
    // The draws keep this order: variant, scale, x (anywhere only), y, facing.
    const int32_t variant = GetRandomUpTo(2);
    const double width = FrameWidth(*character, *animation, variant);
    // The scale starts at 0.5; a draw of 30 gives (30 + 50) / 100 = 0.8.
    const double scale = (GetRandomUpTo(50) + 50) / 100.0;
    // A cloud starts one scaled width further right. A 200-wide frame at scale 0.8 entering at the
    // right edge starts at x 160 + 2048 = 2208.
    const double x = width * scale + (atRightEdge ? kSkyWidth : GetRandomUpTo(kSkyWidth));
    const double y = 100 - GetRandomUpTo(50);
    // Smaller clouds are farther away.
    const double z = (1 - scale) / 100 + 0.01;
    RefObj<Cloud> cloud = Effects::TakeFromPool<Cloud>();
    Cloud* c = cloud.Get();
    // When the pool yields nothing, this spawn passes without a cloud.
    if (!c) {
        return;
    }
    c->SetX(x);
    c->SetY(y);
    c->SetZ(z);
    c->SetScale(scale);
    c->SetDirection(GetRandomUpTo(1) != 0 ? 1 : 0);
    c->SetAlpha(kAlpha);
    c->SetVariant(variant);
    Effects::AddToMap(cloud.CopyAsBase<Sprite>());
}
