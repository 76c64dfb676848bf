/*
 * Runs the battle machine's projectiles and effects frame by frame. A missile flies on a falling
 * arc, and when it meets a wall, solid ground or a target it places a BombBlastGenerator. That
 * generator places one hurting FireBlast near itself each frame for kBlasts frames. A LaserLight
 * animates and emits a LaserEntity at its own angle; the beam hangs hit areas on its parts, and
 * ForwardHit hurts what they touch and places a shrinking LaserHit spark. Every sprite placed here
 * goes through BattleMachineShots::Place, which also sets its owner.
 */
#include "enemies/EnemyBattleMachineShots.h"

#include "base/Log.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemyShot.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

// Added to the missile's vy after each move, so its path bends a little more every frame.
constexpr double kMissileFall = 1.0;
// Scale lost per frame: a spark that starts at 1.0 is gone after about ten frames.
constexpr double kSparkShrink = 0.1;
// Subtracted from GetRandomUpTo(6000) before dividing by 100. If that call returns 0 to 6000, each
// blast lands within 30 units of the generator on each axis.
constexpr double kBlastSpread = 3000.0;
// Blasts are centred this far toward negative y from the generator's position.
constexpr double kBlastRise = 32.0;
// The beam's hit areas, on its parts along the beam.
constexpr int32_t kBeamParts[] = {2, 3, 4, 5};

} // namespace

MachineShot::MachineShot(const char16_t* character) {
    SetCharacter(FindSpriteCharacter(character));
    // Read once here and shared by every subclass. The missile strikes with half of it and the
    // fire blast with all of it.
    power_ = RowAttackPower(u"EnemyBattleMachine", u"its shots deal 0");
}

void MachineShot::RequestHeroineHit() {
    EnemyShot::RequestHeroineHitBy(*this);
}

// Each caller chooses the power it passes, so the same striking path serves both full and half
// damage.
void MachineShot::Strike(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                         int32_t power) {
    EnemyShot::StrikeFirst(*this, sprites, infos, power);
}

// When no map is current, the sprite is not removed.
void MachineShot::RemoveFromMap() {
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(this);
    }
}

// The generator takes this shot's position and owner, and its own constructor plays the break
// sound.
void MachineShot::BlowUp() {
    BattleMachineShots::Place(
        RefObj<EnemyBattleMachine::BombBlastGenerator>(new EnemyBattleMachine::BombBlastGenerator),
        GetX(), GetY(), GetZ(), GetOwner());
}

void EnemyBattleMachine::MissileEntity::Update() {
    AnimateLoop(u"ミサイル", counter_, 1);
    double x = GetX(), y = GetY();
    // The way ahead is tested before moving. On contact the missile is removed first, and then the
    // hitmark and the blast appear at its last position. The x and y filled in by CastToSolid are
    // not used.
    if (IsBlockedHorizontally(vx, true) || CastToSolid(vx, vy, x, y)) {
        RemoveFromMap();
        CommonUse::SpawnHitmarkAtMover(*this);
        BlowUp();
        return;
    }
    SetX(GetX() + vx);
    SetY(GetY() + vy);
    // The angle is taken before vy gains kMissileFall, so the sprite points along the step it just
    // took.
    SetAngle(std::atan2(vy, vx));
    ++alive;
    vy += kMissileFall;
    // The view test applies only after kSafeFrames (60) frames, so the missile is not culled early
    // even while it is outside the view.
    if (alive > kSafeFrames && IsOutOfView()) {
        RemoveFromMap();
        return;
    }
    // Reached only on frames the missile survives, so a removed missile never asks for a hit.
    RequestHeroineHit();
}

void EnemyBattleMachine::MissileEntity::OnHit(const std::vector<Sprite*>& sprites,
                                              const std::vector<HitInfo>& infos,
                                              RefObj<SendValue>) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    // Integer halving: a power of 25 strikes for 12.
    Strike(sprites, infos, power_ / 2);
    BlowUp();
    RemoveFromMap();
}

void EnemyBattleMachine::LaserLight::Update() {
    // Animate reports the end of the animation, and the muzzle light then removes itself.
    if (Animate(u"レーザー光", counter_, framesPerImage, true)) {
        RemoveFromMap();
        return;
    }
    // A beam is emitted only on the first frame of an image flagged 1. With two frames per image,
    // each flagged image therefore emits one beam, not two.
    if (IsFirstFrameOfImage(counter_, framesPerImage) &&
        ShownFrameFlag(u"レーザー光", counter_, framesPerImage) == 1) {
        LaserEntity* beam = BattleMachineShots::Place(RefObj<LaserEntity>(new LaserEntity), GetX(),
                                                      GetY(), GetZ(), GetOwner());
        // The beam's Update moves it along this angle.
        beam->SetAngle(GetAngle());
    }
}

// Makes one independent hit area for each entry in kBeamParts. Each area is attached to that part
// of this beam, checks the heroine's group and reports to ForwardHit. Without pools or a map the
// beam still flies, but it cannot hurt.
void EnemyBattleMachine::LaserEntity::InitOnStage() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map) {
        LogError(u"EnemyBattleMachine::LaserEntity  no pools or no map: the beam cannot hurt");
        return;
    }
    for (const int32_t part : kBeamParts) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        a->SetX(GetX());
        a->SetY(GetY());
        a->SetZ(GetZ());
        a->SetScale(0.5);
        a->Attach(this, part, SpriteGroup::kHeroine, &LaserEntity::ForwardHit, nullptr);
        a->SetFirstOnly(1);
        map->AddSprite(area.CopyAsBase<Sprite>());
    }
}

void EnemyBattleMachine::LaserEntity::ForwardHit(const std::vector<Sprite*>& sprites,
                                                 const std::vector<HitInfo>& infos,
                                                 RefObj<SendValue>, Sprite* owner,
                                                 IndependenceHitarea*) {
    // The owner passed in is the beam that the area was attached to. Any other owner is ignored.
    auto* beam = dynamic_cast<LaserEntity*>(owner);
    if (!beam || sprites.empty() || infos.empty()) {
        return;
    }
    // Only the first sprite is hurt, and only when it is a Mover. The spark is placed either way.
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        target->OnDammaged(beam, beam->power_);
    }
    RefObj<LaserHit> spark(new LaserHit);
    // The spark goes where the first hit landed and has no owner.
    BattleMachineShots::Place(std::move(spark), infos.front().x, infos.front().y, beam->GetZ(),
                              nullptr);
}

void EnemyBattleMachine::LaserEntity::Update() {
    SetImage(u"レーザー本体", 0);
    // With kSpeed 12 and angle 0 the step is dx 12, dy 0. Only horizontal blocking is tested;
    // nothing tests the beam's vertical path.
    const double dx = std::cos(GetAngle()) * kSpeed;
    const double dy = std::sin(GetAngle()) * kSpeed;
    if (IsBlockedHorizontally(dx, true)) {
        RemoveFromMap();
        CommonUse::SpawnHitmarkAtMover(*this);
        double x = 0.0, y = 0.0;
        // The spark appears at part 0 of the beam and faces the beam's direction.
        GetPartPosition(0, x, y);
        LaserHit* spark =
            BattleMachineShots::Place(RefObj<LaserHit>(new LaserHit), x, y, GetZ(), nullptr);
        spark->SetDirection(GetDirection());
        return;
    }
    ++alive;
    SetX(GetX() + dx);
    SetY(GetY() + dy);
    // Uses the missile's 60 safe frames.
    if (alive > MissileEntity::kSafeFrames && IsOutOfView()) {
        RemoveFromMap();
    }
}

void EnemyBattleMachine::LaserHit::Update() {
    AnimateLoop(u"レーザーヒット", counter_, 1);
    SetScale(GetScale() - kSparkShrink);
    // Repeated subtraction of 0.1 may leave a tiny remainder instead of exact zero, so a small
    // tolerance decides the end.
    if (GetScale() <= 1e-9) {
        SetScale(0.0);
        RemoveFromMap();
    }
}

// Uses the "weapon" character instead of the default one.
EnemyBattleMachine::FireBlast::FireBlast() : MachineShot(u"weapon") {}

void EnemyBattleMachine::FireBlast::Update() {
    if (Animate(u"爆弾_爆発", counter_, 1, true)) {
        RemoveFromMap();
        return;
    }
    // Set only by BombBlastGenerator. A blast made elsewhere keeps false and only animates.
    if (hurts) {
        RequestHeroineHit();
    }
}

void EnemyBattleMachine::FireBlast::OnHit(const std::vector<Sprite*>& sprites,
                                          const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    // Full power, unlike the missile's half.
    Strike(sprites, infos, power_);
}

EnemyBattleMachine::BombBlastGenerator::BombBlastGenerator() {
    PlaySoundOnce(SETable.Get(u"break"));
}

void EnemyBattleMachine::BombBlastGenerator::Update() {
    // A fresh random offset on each axis, every frame.
    const double dx = (GetRandomUpTo(6000) - kBlastSpread) / 100.0;
    const double dy = (GetRandomUpTo(6000) - kBlastSpread) / 100.0;
    if (MemPoolFactory* pools = CommonUse::GetMemPoolFactory()) {
        RefObj<FireBlast> blast = pools->New<FireBlast>();
        blast.Get()->hurts = true;
        BattleMachineShots::Place(std::move(blast), GetX() + dx, GetY() - kBlastRise + dy, GetZ(),
                                  GetOwner());
    }
    // counter_ advances even when no pool exists, so it counts frames rather than blasts made.
    ++counter_;
    // After the 20th Update counter_ is 20, which is greater than kBlasts - 1 = 19, so the
    // generator runs exactly kBlasts frames.
    if (counter_ > kBlasts - 1) {
        RemoveFromMap();
    }
}
