/*
 * Sets up the dancing sword, an enemy registered as a factory at static start-up. MoveStep runs
 * the action that ChooseBattleAction picks: Wait, Fly, Rolling, AttackWait or Attack. On its first
 * opening frame the sword adds four IndependenceHitarea blades to the current map, one for each
 * sprite part. Each frame, Update copies the sword's hittable state, visibility and enemy group
 * onto the blades, and SetBladesActive lets them strike only during a dart. Blows the blades deal
 * or take go back to the sword, and DeadStep takes the blades off the map.
 */
#include "enemies/EnemyDancingSword.h"

#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterDancingSword() {
    InstanceGenerator::Register<EnemyDancingSword>(u"EnemyDancingSword",
                                                   &EnemyDancingSword::Create);
}
// Runs RegisterDancingSword during static initialisation, so InstanceGenerator knows the name
// before a map asks for it.
const InstanceGenerator::Registrar registrar(&RegisterDancingSword);

const AnimationUses kShown(u"dancing_sword", {u"待機", u"回転", u"回転2", u"ダメージ"},
                           AnimationUses::kTouching);
const BattleActions kActions(u"EnemyDancingSword",
                             {u"Wait", u"Fly", u"Rolling", u"AttackWait", u"Attack"},
                             {u"Wait", u"AttackWait", u"Attack"});

// rhand, lhand, rfoot, lfoot: four points along the blade.
constexpr int32_t kBladeParts[] = {2, 3, 4, 5};
constexpr double kWaitZ = 0.001;

// Hit callback of every blade: whatever a blade strikes is reported to the sword's own OnHit.
void BladeHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
              RefObj<SendValue> payload, Sprite* owner, IndependenceHitarea*) {
    owner->OnHit(sprites, infos, std::move(payload));
}

// Damage callback of every blade: a blow on a blade counts as a blow on the sword, and it is
// dropped if the owner is not an EnemyDancingSword.
void BladeDamage(Sprite* attacker, int32_t power, Sprite* owner) {
    if (auto* sword = dynamic_cast<EnemyDancingSword*>(owner)) {
        sword->OnDammaged(attacker, power);
    }
}

} // namespace

EnemyDancingSword::EnemyDancingSword() {
    SetCharacter(FindSpriteCharacter(u"dancing_sword"));
}

RefObj<InstanceGenerator> EnemyDancingSword::Create(RefObj<SendValue>) {
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new EnemyDancingSword));
}

void EnemyDancingSword::MakeBlades() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    // Without a pool factory or a map no blade is made, so blades_ stays empty and the next
    // OpeningStep tries again.
    if (!pools || !map) {
        return;
    }
    for (int32_t part : kBladeParts) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* blade = area.Get();
        blade->SetX(GetX());
        blade->SetY(GetY());
        blade->SetZ(GetZ());
        blade->Attach(this, part, SpriteGroup::kHeroine, &BladeHit, &BladeDamage);
        blade->SetFirstOnly(1);
        // Only the enemy bit is taken from the sword's group, and Update repeats this every frame
        // so that a change of group reaches the blades.
        blade->SetGroupBits(SpriteGroup::kMover | (GetSpriteGroup() & SpriteGroup::kEnemy));
        map->AddSprite(area.CopyAsBase<Sprite>());
        // The map holds the reference, while blades_ keeps a plain pointer for the per-frame
        // updates.
        blades_.push_back(blade);
    }
}

void EnemyDancingSword::SetBladesActive(bool on) {
    for (IndependenceHitarea* blade : blades_) {
        blade->SetRequesting(on);
    }
}

void EnemyDancingSword::Update() {
    EnemyBase::Update();
    // A blade is struck only while the sword itself could be, so it is immune with the sword.
    const int32_t group = SpriteGroup::kMover | (GetSpriteGroup() & SpriteGroup::kEnemy);
    for (IndependenceHitarea* blade : blades_) {
        blade->SetHittable(IsHittable());
        blade->SetVisible(IsVisible());
        blade->SetGroupBits(group);
    }
}

void EnemyDancingSword::OpeningStep(bool, bool& done) {
    SetImage(u"待機", 0);
    action_ = u"Wait";
    if (blades_.empty()) {
        MakeBlades();
    }
    done = true;
}

void EnemyDancingSword::MoveStep(bool first) {
    if (first) {
        actionCounter_ = 0;
    }
    if (action_ == u"Wait") {
        SetImage(u"待機", 0);
        SetAngle(std::numbers::pi / 2.0);
        SetZ(kWaitZ);
    } else if (action_ == u"Fly") {
        SetBladesActive(false);
        // Rises 4 units a frame and turns an eighth of a turn a frame until the 回転 animation ends.
        SetY(GetY() - kRise);
        SetZ(0.0);
        if (Animate(u"回転", actionCounter_, 12, true)) {
            SetAction(u"Rolling");
        }
        SetAngle(GetAngle() + std::numbers::pi / 4.0);
    } else if (action_ == u"Rolling") {
        if (Animate(u"回転2", actionCounter_, 20, true)) {
            SetAction(u"AttackWait");
        }
        // A sixth of a turn per frame, so one full spin takes 6 frames.
        SetAngle(GetAngle() + std::numbers::pi / 3.0);
    } else if (action_ == u"AttackWait") {
        SetImage(u"回転2", 0);
        SetAngle(GetAngle() + std::numbers::pi / 3.0);
    } else if (action_ == u"Attack") {
        Dart();
    }
    ChooseBattleAction(action_, actionCounter_, false);
}

void EnemyDancingSword::Dart() {
    if (actionCounter_ == 0) {
        HeroinePosition(targetX_, targetY_);
        targetY_ -= kAimRaise;
        // The aim is fixed on the first frame only. With the sword at (0,0) and the heroine at
        // (100,32), the target is (100,0) and the angle is 0, so the sword moves 10 units a frame
        // along x.
        aimAngle_ = std::atan2(targetY_ - GetY(), targetX_ - GetX());
        aimCos_ = std::cos(aimAngle_);
        aimSin_ = std::sin(aimAngle_);
        if (Sound* sound = SETable.Get(u"slash")) {
            PlaySoundOnce(sound);
        }
    }
    // The counter stays 1, so a fresh "Attack" answer aims again.
    actionCounter_ = 1;
    SetAngle(aimAngle_);
    SetDirection(0);
    SetBladesActive(true);
    SetImage(u"待機", 0);
    SetX(GetX() + kDartSpeed * aimCos_);
    SetY(GetY() + kDartSpeed * aimSin_);
    // Continuing the example, after 8 frames the sword is at (80,0), which is 20 from the target
    // and within kDartReach, so it turns back to Rolling.
    if (std::hypot(targetX_ - GetX(), targetY_ - GetY()) <= kDartReach) {
        SetAction(u"Rolling");
    }
}

void EnemyDancingSword::DammageStep(bool first, bool& done) {
    if (first) {
        // The blades stop striking as soon as the sword is hurt.
        SetBladesActive(false);
    }
    done = HoldImageStep(first, u"ダメージ", stepCounter_, kDammageFrames);
    if (done) {
        // A struck sword answers with a dart.
        SetAction(u"Attack");
    }
}

void EnemyDancingSword::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        if (MapBase* map = CurrentMap.Get()) {
            // Runs on the first dead frame only, and clearing blades_ keeps Update from touching
            // sprites the map has dropped.
            for (IndependenceHitarea* blade : blades_) {
                map->RemoveSprite(blade);
            }
        }
        blades_.clear();
    }
    SetImage(u"ダメージ", 0);
    done = BlinkingDeathStep(first, stepCounter_, kDeathFrames);
    removeAtOnce = done;
}
