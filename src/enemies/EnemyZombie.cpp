/*
 * Registers the zombie with the instance generator under "EnemyZombie", declares its three state
 * animations and its looping touching walk animation, and implements the steps the enemy base
 * calls for each state. Each of the opening, damage and dead steps resets frameCounter_ on its
 * first call and then lets Animate drive it. Walk shares that counter for the looping walk
 * animation, and it asks for a contact area every step. OnHit damages the first sprite touched by
 * the enemy table's attack power.
 */
#include "enemies/EnemyZombie.h"

#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/SpriteCharacter.h"
#include "enemies/EnemyInfo.h"
#include "framework/HitChecker.h"
#include "world/EffectHitmark.h"

namespace {

void RegisterZombie() {
    InstanceGenerator::Register<EnemyZombie>(u"EnemyZombie");
}
const InstanceGenerator::Registrar registrar(&RegisterZombie);

const AnimationUses kShown(u"zombie", {u"登場", u"ダメージ", u"やられた"});
const AnimationUses kWalking(u"zombie", {u"歩く"}, AnimationUses::kTouching);
// It walks without battle commands.
const BattleActions kActions(u"EnemyZombie", {});

} // namespace

EnemyZombie::EnemyZombie() {
    SetCharacter(FindSpriteCharacter(u"zombie"));
    SetScale(kScale);
}

void EnemyZombie::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                        RefObj<SendValue> payload) {
    // Released before the early return, so the payload is dropped on every path.
    payload.Release();
    if (sprites.empty() || infos.empty()) {
        return;
    }
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        const EnemyInfo* info = GetInfo();
        // Without an enemy row the hit deals 0; ClampToInt32 keeps a huge attack power within
        // int32.
        target->OnDammaged(this, info ? ClampToInt32(info->attackPower) : 0);
    }
    // The hitmark appears at the first hit's point even when the first sprite is not a Mover.
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
}

void EnemyZombie::OpeningStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
    }
    // Faces the heroine only while the counter is still 0, which is the case right after the reset
    // on the first call.
    if (frameCounter_ == 0) {
        FaceHeroine();
    }
    done = Animate(u"登場", frameCounter_, 4, true);
}

void EnemyZombie::MoveStep(bool) {
    Walk();
}

void EnemyZombie::Walk() {
    // Direction 1 walks towards negative coordinates: with walkSpeed_ 1.5 the step is -1.5,
    // otherwise +1.5.
    const double step = GetDirection() == 1 ? -walkSpeed_ : walkSpeed_;
    const WalkResult walked = WalkStep(step);
    // Any result other than kMoved, wall or ledge alike, flips the direction between 1 and 0.
    if (walked != WalkResult::kMoved) {
        SetDirection(GetDirection() == 1 ? 0 : 1);
    }
    // A wall holds the walk picture too; a ledge does not.
    if (walked != WalkResult::kWall) {
        AnimateLoop(u"歩く", frameCounter_, 2);
    }
    RegisterHitArea(kHitAttackRects);
}

void EnemyZombie::DammageStep(bool first, bool& done) {
    if (first) {
        frameCounter_ = 0;
    }
    done = Animate(u"ダメージ", frameCounter_, 2, true);
}

void EnemyZombie::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        frameCounter_ = 0;
    }
    // Blinks: visible on even counter values, hidden on odd ones.
    SetVisible(frameCounter_ % 2 == 0);
    // Both flags take Animate's result, so the sprite is removed as soon as the death animation
    // reports done.
    done = removeAtOnce = Animate(u"やられた", frameCounter_, 2, true);
}
