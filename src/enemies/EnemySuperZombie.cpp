/*
 * Registers the super zombie, a zombie walking at twice EnemyZombie::kWalkSpeed that spits poison
 * after a damage step ends while it is not already spitting. DammageStep sets spitting_. While
 * spitting_ is set, MoveStep runs Spit instead of the zombie's movement. Spit faces the heroine,
 * plays the spit animation, launches one PoisonShot on the first frame of each flag-1 image, and
 * clears spitting_ at the end. The poison flies by BallisticStep and can hurt only while flying.
 * It then plays a ground splash and removes itself, whether it landed or hit.
 */
#include "enemies/EnemySuperZombie.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterSuperZombie() {
    InstanceGenerator::Register<EnemySuperZombie>(u"EnemySuperZombie");
}
const InstanceGenerator::Registrar registrar(&RegisterSuperZombie);

const AnimationUses kShown(u"super_zombie", {u"登場", u"ダメージ", u"やられた", u"なんか吐く"});
const AnimationUses kTouching(u"super_zombie", {u"歩く", u"毒", u"毒地面"},
                              AnimationUses::kTouching);
const BattleActions kActions(u"EnemySuperZombie", {});
// One shot leaves on each flag-1 image of the spit.
const FrameFlagNeeds kSpitFlag(u"super_zombie", u"なんか吐く", FrameFlagNeed::kAnyImage, 1);

constexpr int32_t kShotFlag = 1;

} // namespace

EnemySuperZombie::EnemySuperZombie() {
    SetCharacter(FindSpriteCharacter(u"super_zombie"));
    walkSpeed_ = 2.0 * EnemyZombie::kWalkSpeed;
}

// While spitting, first is ignored and none of the zombie's own movement runs.
void EnemySuperZombie::MoveStep(bool first) {
    if (spitting_) {
        Spit();
    } else {
        EnemyZombie::MoveStep(first);
    }
}

void EnemySuperZombie::DammageStep(bool first, bool& done) {
    EnemyZombie::DammageStep(first, done);
    if (done && !spitting_) {
        spitting_ = true;
        // The counter reset makes Spit face the heroine on its first frame.
        frameCounter_ = 0;
    }
}

void EnemySuperZombie::Spit() {
    if (frameCounter_ == 0) {
        FaceHeroine();
    }
    if (Animate(u"なんか吐く", frameCounter_, 2, true)) {
        spitting_ = false;
        frameCounter_ = 0;
        return;
    }
    // One shot on the first frame of every flagged image; no contact while spitting.
    if (IsFirstFrameOfImage(frameCounter_, 2) &&
        ShownFrameFlag(u"なんか吐く", frameCounter_, 2) == kShotFlag) {
        Launch();
    }
}

void EnemySuperZombie::Launch() {
    MapBase* map = CurrentMap.Get();
    // With no current map, no shot is made.
    if (!map) {
        return;
    }
    // Plain allocation: the poison has no pool.
    RefObj<PoisonShot> shot(new PoisonShot);
    PoisonShot* s = shot.Get();
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kHead, x, y);
    s->SetX(x);
    s->SetY(y);
    s->SetZ(GetZ());
    // Direction 1 faces left, so the horizontal speed is negated.
    s->SetVelocity(GetDirection() == 1 ? -kSpitVx : kSpitVx, kSpitVy);
    map->AddSprite(shot.CopyAsBase<Sprite>());
}

// ---- the poison ----

EnemySuperZombie::PoisonShot::PoisonShot()
    : EnemyShot(u"super_zombie", u"EnemySuperZombie", kDamageFactor) {}

void EnemySuperZombie::PoisonShot::Update() {
    // Once ending, the splash plays a single time and the shot is removed on its final frame.
    if (state_ == kEnding) {
        if (Animate(u"毒地面", frameCounter_, 2, true)) {
            RemoveFromMap();
        }
        return;
    }
    SetImage(u"毒", 0);
    // Points the sprite along its velocity while flying.
    SetAngle(std::atan2(vy_, vx_));
    const Flight flight = BallisticStep();
    if (flight == Flight::kLanded) {
        // Zeroed on landing so the splash is drawn unrotated.
        SetAngle(0.0);
        StartEnding();
    }
    // Any flight result other than landed or in the air neither ends the shot nor requests a hit.
    if (flight == Flight::kInAir) {
        RequestHeroineHit();
    }
}

void EnemySuperZombie::PoisonShot::OnHit(const std::vector<Sprite*>& sprites,
                                         const std::vector<HitInfo>& infos,
                                         RefObj<SendValue> payload) {
    payload.Release();
    // A shot that is no longer flying ignores hits, so a splash never hurts twice.
    if (sprites.empty() || state_ != kFlying) {
        return;
    }
    HurtFirst(sprites, infos);
    // It splashes whether or not the hit was taken.
    StartEnding();
    // Turns the splash a quarter turn from the flight angle: a shot flying at angle 0 ends at
    // -pi/2.
    SetAngle(GetAngle() - std::numbers::pi / 2.0);
}
