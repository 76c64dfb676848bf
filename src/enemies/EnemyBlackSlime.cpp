/*
 * Extends the slime so that damage makes it grow and scatter pieces of itself. On its first damage
 * frame it rescales by lost health, switches to the Dammage action, sprays kFragments pooled
 * fragments from its head and plays a sound, then holds "ダウン" for four frames. Each fragment flies
 * through BallisticStep with a random velocity. Once it lands it enters its ending, where it plays
 * the ground animation and requests a hit on the heroine every frame. OnHit hurts only in that
 * ending state, so a fragment in the air never harms.
 */
#include "enemies/EnemyBlackSlime.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"

#include <cmath>

namespace {

void RegisterBlackSlime() {
    InstanceGenerator::Register<EnemyBlackSlime>(u"EnemyBlackSlime");
}
const InstanceGenerator::Registrar registrar(&RegisterBlackSlime);

const AnimationUses kShown(u"black_slime", {u"移動", u"飛び攻撃_着地", u"ダウン", u"破片"});
const AnimationUses kTouching(u"black_slime", {u"飛び攻撃", u"上攻撃", u"破片_地面"},
                              AnimationUses::kTouching);
const BattleActions kActions(u"EnemyBlackSlime",
                             {u"Wait", u"Move", u"RandomMove", u"JumpAttackHigh", u"JumpAttackLow",
                              u"Landing", u"NeedleAttack", u"Dammage"},
                             {u"Dammage"});

constexpr int32_t kDammageFrames = 4;

} // namespace

EnemyBlackSlime::EnemyBlackSlime() {
    SetCharacter(FindSpriteCharacter(u"black_slime"));
}

void EnemyBlackSlime::DammageStep(bool first, bool& done) {
    // Scale, action, spray and sound happen only on the first frame of each damage step.
    if (first) {
        // From 1 unhurt toward 2 near death.
        const double max = GetMaxHp();
        // With max 100 and hp 25 the scale becomes 1.75. A max of zero skips the rescale and
        // avoids a division by zero.
        if (max > 0.0) {
            SetScale((max - GetHp()) / max + 1.0);
        }
        SetAction(u"Dammage");
        Spray();
        PlaySoundOnce(SETable.Get(u"slime2"));
    }
    // Uses its own counter, separate from any counter the slime's other steps use.
    done = HoldImageStep(first, u"ダウン", dammageCounter_, kDammageFrames);
}

void EnemyBlackSlime::Spray() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    // Without pools or a map the damage step still runs, but no fragments appear.
    if (!pools || !map) {
        LogError(u"EnemyBlackSlime::Spray  no pools or no map: no fragments");
        return;
    }
    for (int32_t i = 0; i < kFragments; ++i) {
        const int32_t a = GetRandomUpTo(8);
        const int32_t b = GetRandomUpTo(8);
        RefObj<SlimeFragment> fragment = pools->New<SlimeFragment>();
        SlimeFragment* f = fragment.Get();
        double x = 0.0, y = 0.0;
        GetPartPosition(SpritePart::kHead, x, y);
        f->SetZ(GetZ());
        f->SetX(x);
        f->SetY(y);
        // With a = 1 and b = 2 the velocity is (3, -8). If GetRandomUpTo(8) returns 0 to 8, vx
        // spans 4 to -4 and the upward speed spans 6 to 14.
        f->SetVelocity(4.0 - a, -(b + 6.0));
        // Added straight to the map with no owner set.
        map->AddSprite(fragment.CopyAsBase<Sprite>());
    }
}

// ---- the fragment ----

EnemyBlackSlime::SlimeFragment::SlimeFragment()
    : EnemyShot(u"black_slime", u"EnemyBlackSlime", kDamageFactor) {}

void EnemyBlackSlime::SlimeFragment::Update() {
    if (state_ == kEnding) {
        // On the ground it hurts every frame until its animation ends.
        if (Animate(u"破片_地面", frameCounter_, 2, true)) {
            RemoveFromMap();
            return;
        }
        RequestHeroineHit();
        return;
    }
    SetImage(u"破片", 0);
    // While flying the fragment points along its velocity. It lies flat (angle 0) once it lands.
    SetAngle(std::atan2(vy_, vx_));
    if (BallisticStep() == Flight::kLanded) {
        SetAngle(0.0);
        StartEnding();
    }
}

void EnemyBlackSlime::SlimeFragment::OnHit(const std::vector<Sprite*>& sprites,
                                           const std::vector<HitInfo>& infos,
                                           RefObj<SendValue> payload) {
    payload.Release();
    // Hits that arrive while the fragment is still in the air are ignored.
    if (state_ == kEnding) {
        HurtFirst(sprites, infos);
    }
}
