/*
 * Registers the wall blaster with the instance generator and runs it as an enemy whose only
 * behaviour is a looping mouth animation. Create orients it from its "direction" parameter.
 * MoveStep watches the flag of the shown image and lights a BlastFire at the blaster's head on
 * flagged images. Each BlastFire plays its own animation once, switching its four tip hit areas on
 * and off by frame flag and sending their hits through TipHit. The fire copies the blaster's angle
 * and direction but keeps no link back to it.
 */
#include "enemies/EnemyWallBlaster.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterWallBlaster() {
    InstanceGenerator::Register<EnemyWallBlaster>(u"EnemyWallBlaster", &EnemyWallBlaster::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterWallBlaster);

const AnimationUses kShown(u"wall_blaster", {u"待機", u"口を開く"}, AnimationUses::kTouching);
const AnimationUses kFlame(u"wall_blaster", {u"炎"}, AnimationUses::kTouching);
// Placed on maps with a row of "敵情報", but it chooses no actions.
const BattleActions kActions(u"EnemyWallBlaster", {});
const FrameFlagNeeds kBlast(u"wall_blaster", u"口を開く", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kBurn(u"wall_blaster", u"炎", FrameFlagNeed::kAnyImage, 1);

constexpr int32_t kBlastFlag = 1;
constexpr uint8_t kFlicker = 160;

// How a blaster sits by its "direction": angle in degrees, offset from its chip, mirrored.
struct Facing {
    const char16_t* name;
    double degrees;
    double offsetX, offsetY;
    int32_t direction;
};
// Create compares the "direction" string against each name. A missing or unknown value matches no
// entry, so the blaster keeps its default angle, position and direction.
constexpr Facing kFacings[] = {
    {u"right", 0.0, 18.0, 0.0, 0},
    {u"down", 90.0, 0.0, 0.0, 0},
    {u"left", 0.0, 0.0, 0.0, 1},
    {u"up", 270.0, 0.0, -12.0, 0},
};

void PlaySe(const char16_t* name) {
    if (Sound* sound = SETable.Get(name)) {
        PlaySoundOnce(sound);
    }
}

// Hit callback for the flame tips. Only the first sprite hit is damaged, with the power of the
// BlastFire that owns the tip. The payload is released at once, and a hitmark appears only when
// the target accepts the damage and a hit position was reported.
void TipHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
            RefObj<SendValue> payload, Sprite* owner, IndependenceHitarea*) {
    payload.Release();
    auto* fire = dynamic_cast<EnemyWallBlaster::BlastFire*>(owner);
    auto* target = sprites.empty() ? nullptr : dynamic_cast<Mover*>(sprites.front());
    if (!fire || !target) {
        return;
    }
    if (target->OnDammaged(fire, fire->GetPower()) && !infos.empty()) {
        CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    }
}

} // namespace

EnemyWallBlaster::BlastFire::BlastFire(int32_t power) : power_(power) {
    SetCharacter(FindSpriteCharacter(u"wall_blaster"));
    PlaySe(u"fire2");
}

void EnemyWallBlaster::BlastFire::Update() {
    // The tips are made on the first update rather than in the constructor, and IsMade keeps them
    // from being made twice.
    if (!tips_.IsMade()) {
        // rhand, lhand, rfoot and lfoot along the flame.
        tips_.Make(*this, {2, 3, 4, 5}, SpriteGroup::kHeroine, &TipHit);
    }
    // Odd counters draw the flame at alpha 160 and even ones opaque, so it flickers every frame.
    SetAlpha(counter_ % 2 == 1 ? kFlicker : 255);
    // Without a character the fire counts as finished at once and is removed on its first update.
    const bool end = !GetCharacter() || Animate(u"炎", counter_, 1, true);
    // The tips burn only on images whose frame flag is 1; on other images they stay in place but
    // cannot hit.
    tips_.SetEnabled(ShownFrameFlag(u"炎", counter_, 1) == 1);
    if (end) {
        // Its tips leave the map after it.
        if (MapBase* map = CurrentMap.Get()) {
            map->RemoveSprite(this);
        }
    }
}

RefObj<InstanceGenerator> EnemyWallBlaster::Create(RefObj<SendValue> value) {
    auto* blaster = new EnemyWallBlaster;
    blaster->SetCharacter(FindSpriteCharacter(u"wall_blaster"));
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const auto found = info->params.find(u"direction");
        const std::u16string direction =
            found == info->params.end() ? u"" : found->second.GetString();
        for (const Facing& facing : kFacings) {
            if (direction == facing.name) {
                // The table's degrees become radians here; for example, down's 90 gives pi/2.
                blaster->SetAngle(facing.degrees * std::numbers::pi / 180.0);
                blaster->SetX(facing.offsetX);
                blaster->SetY(facing.offsetY);
                blaster->SetDirection(facing.direction);
            }
        }
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(blaster));
}

void EnemyWallBlaster::OpeningStep(bool, bool& done) {
    SetImage(u"待機", 0);
    counter_ = 0;
    done = true;
}

void EnemyWallBlaster::MoveStep(bool) {
    // It keeps its rhythm off screen, but fires only where it can be seen.
    AnimateLoop(u"口を開く", counter_, kMouthFrames);
    // A fire is lit once per flagged image, on that image's first frame: with 6 frames per image,
    // only the first of the six frames showing a flagged mouth image fires. Nothing is lit while
    // the blaster is out of view, even though its animation keeps running.
    if (IsOutOfView() || !IsFirstFrameOfImage(counter_, kMouthFrames) ||
        ShownFrameFlag(u"口を開く", counter_, kMouthFrames) != kBlastFlag) {
        return;
    }
    // The power comes from the enemy's info row; without a row the fire deals 0.
    const int32_t power = GetInfo() ? static_cast<int32_t>(GetInfo()->attackPower) : 0;
    RefObj<BlastFire> made(new BlastFire(power));
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kHead, x, y);
    // The fire is placed at the head part's position and the blaster's depth. Copying the angle
    // and direction makes the flame point the same way as the mouth.
    BlastFire* fire = Effects::AddAt(std::move(made), x, y, GetZ());
    fire->SetAngle(GetAngle());
    fire->SetDirection(GetDirection());
    PlaySe(u"fire2");
}

void EnemyWallBlaster::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    SetImage(u"待機", 0);
    // The blaster shows its standing image while it blinks out, and is removed at once when the
    // blinking ends.
    done = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
    removeAtOnce = done;
}
