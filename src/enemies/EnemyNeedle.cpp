/*
 * Runs a fixed spike. The generator row sets its position, and a constructor sets its depth. Every
 * move step asks the hit checker to test its attack rectangles against the heroine. On contact,
 * only the first sprite takes PiercingPower, which adds the heroine's defence and protector power
 * to the spike's attack. OnDammaged ignores the incoming power and never lowers HP. It defeats the
 * spike only when HP is already at or below zero, otherwise it enters Dammage. Death blinks for
 * eight frames and then removes the spike.
 */
#include "enemies/EnemyNeedle.h"

#include "base/WideNumber.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/SpriteGeneratorInfo.h"
#include "framework/WeaponServices.h"
#include "world/EffectHitmark.h"

namespace {

const AnimationUses kAnimations(u"needle", {u"針"}, AnimationUses::kTouching);

constexpr int32_t kBlinkFrames = 8;

// The generator row's "x" and "y" offset the needle from the generator.
RefObj<InstanceGenerator> CreateNeedle(RefObj<SendValue> value) {
    auto* needle = new EnemyNeedle;
    if (auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        const ThreeTypesHolder* x = FindParam(info->params, u"x");
        const ThreeTypesHolder* y = FindParam(info->params, u"y");
        // A missing coordinate puts the needle at 0 on that axis.
        needle->SetX(x ? x->GetDouble() : 0.0);
        needle->SetY(y ? y->GetDouble() : 0.0);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(needle));
}

void RegisterNeedle() {
    InstanceGenerator::Register<EnemyNeedle>(u"EnemyNeedle", &CreateNeedle);
}
const InstanceGenerator::Registrar registrar(&RegisterNeedle);

} // namespace

EnemyNeedle::EnemyNeedle() {
    SetCharacter(FindSpriteCharacter(u"needle"));
    SetZ(kDepth);
}

int32_t EnemyNeedle::PiercingPower(const EnemyInfo* info) {
    // With attack 10, defence 6 and a protector of power 4, power becomes 16, and the result is
    // 20. Without a heroine, the result is the bare attack.
    double power = info ? static_cast<double>(ClampToInt32(info->attackPower)) : 0.0;
    int32_t guard = 0;
    if (const Heroine* player = PlayerHeroine) {
        power += HeroineDefenceValue(*player);
        if (const ItemBase* protector = HeroineProtector(*player)) {
            guard = ItemPowerOf(*protector);
        }
    }
    // The sum is clamped before the guard is added and clamped again after.
    return ClampToInt32(ClampToInt32(power) + static_cast<double>(guard));
}

void EnemyNeedle::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                        RefObj<SendValue> payload) {
    payload.Release();
    // Nothing happens unless both the sprite and hit lists have entries.
    if (sprites.empty() || infos.empty()) {
        return;
    }
    // Only the first sprite, and only if it is a Mover, is hurt; the hitmark appears either way.
    if (auto* target = dynamic_cast<Mover*>(sprites.front())) {
        target->OnDammaged(this, PiercingPower(GetInfo()));
    }
    CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
}

bool EnemyNeedle::OnDammaged(Sprite*, int32_t) {
    // With no enemy row, blows are accepted but change nothing.
    if (!GetInfo()) {
        return true;
    }
    if (GetHp() <= 0.0) {
        SetHp(0.0);
        // Experience and the quiet defeat happen only on the first fatal blow, not while already
        // dead.
        if (GetMode() != Dead) {
            if (PlayerHeroine) {
                HeroineGainExperience(*PlayerHeroine, *this);
            }
            SetDefeatedQuietly();
        }
        DetachHpMeter();
    } else {
        SetMode(Dammage);
    }
    ShowHpMeter();
    // A blow re-enters its mode's first frame.
    SetMode(GetMode());
    return true;
}

void EnemyNeedle::OpeningStep(bool, bool& done) {
    SetImage(u"針", 0);
    done = true;
}

void EnemyNeedle::MoveStep(bool) {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // Attack rectangles serve as both of the needle's rectangle sets, so its whole shape can
        // hurt.
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kHeroine,
                                 true, std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void EnemyNeedle::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        frameCounter_ = 0;
    }
    // Shown on even frames and hidden on odd ones, so four visible frames and four hidden ones
    // pass before removal.
    SetVisible(frameCounter_ % 2 == 0);
    ++frameCounter_;
    if (frameCounter_ >= kBlinkFrames) {
        done = true;
        removeAtOnce = true;
    }
}
