/*
 * Registers the gladiator, declares its animations and battle actions, and implements its sweep
 * and the shock waves it throws. MoveStep runs Sweep while the action is "ShockWaveAttack", then
 * hands the same frame to the fighter's MoveStep. Sweep plays the sweep animation and calls Launch
 * on the first frame of each image flagged kWaveFlag. Launch spawns three ShockWave sprites from
 * the left hand. Each wave moves by its velocity, grows it by kSpeedUp every frame, and removes
 * itself when it leaves the view or reports any hit.
 */
#include "enemies/EnemySkeletonGladiator.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterGladiator() {
    InstanceGenerator::Register<EnemySkeletonGladiator>(u"EnemySkeletonGladiator");
}
const InstanceGenerator::Registrar registrar(&RegisterGladiator);

const AnimationUses kShown(u"skeleton_gladiator",
                           {u"立ち", u"歩く", u"攻撃", u"ダメージ", u"剣", u"衝撃波攻撃"});
const AnimationUses kWave(u"skeleton_gladiator", {u"衝撃波"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemySkeletonGladiator",
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Attack", u"FallDown",
                              u"Dammage", u"ShockWaveAttack"},
                             {u"Stand", u"Move_Forward", u"Move_Back", u"Dammage"});

// Frame flag, read from the sweep's images, that marks an image releasing waves.
constexpr int32_t kWaveFlag = 1;

// Degrees to radians, so 45 gives about 0.785.
double Radians(int32_t degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

EnemySkeletonGladiator::EnemySkeletonGladiator() {
    SetCharacter(FindSpriteCharacter(u"skeleton_gladiator"));
}

// The first-frame reset to "Stand" is done here, so the fighter's step always receives false.
void EnemySkeletonGladiator::MoveStep(bool first) {
    if (first) {
        frameCounter_ = 0;
        action_ = u"Stand";
    }
    if (action_ == u"ShockWaveAttack") {
        Sweep();
    }
    // The fighter's actions and its choice of the next one; a sweep is none of its actions.
    EnemySkeletonFighter::MoveStep(false);
}

void EnemySkeletonGladiator::Sweep() {
    // Facing is fixed on frame 0 only, so every wave of one sweep aims where the heroine stood
    // when it began.
    if (frameCounter_ == 0) {
        FaceHeroine();
    }
    // The finished sweep returns to "Stand" from its first frame, and no wave leaves on that
    // frame.
    if (Animate(u"衝撃波攻撃", frameCounter_, 2, true)) {
        action_ = u"Stand";
        frameCounter_ = 0;
        return;
    }
    // Each image shows for 2 frames, so the first-frame test gives one volley per flagged image,
    // not two.
    if (IsFirstFrameOfImage(frameCounter_, 2) &&
        ShownFrameFlag(u"衝撃波攻撃", frameCounter_, 2) == kWaveFlag) {
        Launch();
    }
}

void EnemySkeletonGladiator::Launch() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(SpritePart::kLhand, x, y);
    // Direction 1 faces left: 180 degrees gives a cosine of -1.
    const int32_t facing = GetDirection() == 1 ? 180 : 0;
    // For example, facing 180 with spread 45 gives 225 degrees, a velocity of about (-0.707,
    // -0.707).
    for (int32_t spread : {0, kWaveSpreadDegrees, -kWaveSpreadDegrees}) {
        const double a = Radians(facing + spread);
        // Plain allocation: the waves have no pool.
        RefObj<ShockWave> wave(new ShockWave);
        ShockWave* w = wave.Get();
        w->SetX(x);
        w->SetY(y);
        w->SetZ(GetZ());
        w->SetAngle(a);
        // A unit velocity. After 10 frames of kSpeedUp growth the wave covers about 2.06 per
        // frame.
        w->SetVelocity(std::cos(a), std::sin(a));
        map->AddSprite(wave.CopyAsBase<Sprite>());
    }
    // One sound per volley, not one per wave.
    PlaySoundOnce(SETable.Get(u"shock_wave"));
}

// ---- the wave ----

EnemySkeletonGladiator::ShockWave::ShockWave()
    : EnemyShot(u"skeleton_gladiator", u"EnemySkeletonGladiator", kDamageFactor) {}

void EnemySkeletonGladiator::ShockWave::Update() {
    // Checked before moving, so a wave outside the view is removed without taking another step.
    if (IsOutOfView()) {
        RemoveFromMap();
        return;
    }
    AnimateLoop(u"衝撃波", frameCounter_, 2);
    // The wave moves by the current velocity before it grows, so its first frame covers exactly 1.
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    vx_ *= kSpeedUp;
    vy_ *= kSpeedUp;
    RequestHeroineHit();
}

void EnemySkeletonGladiator::ShockWave::OnHit(const std::vector<Sprite*>& sprites,
                                              const std::vector<HitInfo>& infos,
                                              RefObj<SendValue> payload) {
    payload.Release();
    // An empty hit list leaves the wave flying.
    if (sprites.empty()) {
        return;
    }
    HurtFirst(sprites, infos);
    // Gone whether or not the hit was taken.
    RemoveFromMap();
}
