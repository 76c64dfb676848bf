/*
 * Defines the gargoyle party member and her claw flash. Heroine's mode steps call her hooks, which
 * either loop an idle animation or step a claw animation at two frames per picture. On the first
 * frame of each flagged picture, ClawStep launches a ClawEffect from her right hand. The effect
 * makes four pooled hit areas on its first update and lets them strike only on flagged flash
 * pictures until the first touch. It switches the areas off and leaves the map when its animation
 * ends, and its damage comes from the enemy table's gargoyle row, or else from a plain power
 * raised by the senbei flag.
 */
#include "characters/Gloria.h"

#include "data/AnimationUses.h"
#include "data/FrameFlagNeeds.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "data/StringEnum.h"
#include "framework/EnemyServices.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <algorithm>
#include <cmath>

namespace {

void RegisterGloria() {
    InstanceGenerator::Register<Gloria>(u"Gloria");
}
const InstanceGenerator::Registrar registrar(&RegisterGloria);

const AnimationUses kAnimations(u"gloria",
                                {u"前進", u"疲労", u"爪攻撃(メンバー時)", u"爪攻撃(メンバー時)(下)",
                                 u"爪攻撃(メンバー時)(上)", u"爪閃光"});
// The pictures that let a flash loose, and the flash's striking ones.
const FrameFlagNeeds kClaw(u"gloria", u"爪攻撃(メンバー時)", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kLowClaw(u"gloria", u"爪攻撃(メンバー時)(下)", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kHighClaw(u"gloria", u"爪攻撃(メンバー時)(上)", FrameFlagNeed::kAnyImage, 1);
const FrameFlagNeeds kFlash(u"gloria", u"爪閃光", FrameFlagNeed::kAnyImage, 1);

constexpr double kSpeed = 1.0;
constexpr int32_t kFramesPerImage = 4;
constexpr int32_t kClawFramesPerImage = 2;
// The frame flag value that marks a launching or striking picture.
constexpr uint8_t kLive = 1;
// The flash's areas, on its hands and feet.
constexpr int32_t kAreaParts[] = {2, 4, 3, 5};

int32_t Truncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// False without a game flag table; otherwise the flag whose id the definition gives for the senbei
// name decides.
bool AteBrickSenbei() {
    if (!CommonUse::GetGameFlagDef()) {
        return false;
    }
    const int32_t value = SpecificGameFlagDef.GetValue(u"GloriaEatBrickSenbei", 0);
    return IsFlagOn(GameFlags, FlagInfo::getFlagID(value));
}

} // namespace

Gloria::ClawEffect::ClawEffect() {
    SetCharacter(FindSpriteCharacter(u"gloria"));
    // The gargoyle's own row rules when the table has it; the senbei only counts without it.
    double attackPower = 0.0;
    if (EnemyTableAttackPower(u"EnemyGurgoyle", attackPower)) {
        power_ = Truncate(attackPower);
    } else {
        // Example: with no table row and the senbei flag on, power is Truncate(20 × 1.2) = 24;
        // with the flag off it stays 20.
        power_ = AteBrickSenbei() ? Truncate(kPlainPower * kSenbeiMultiplier) : kPlainPower;
    }
}

// Makes one pooled area per entry of kAreaParts at the claw's position, attached to that part with
// OnAreaHit, scaled and switched off until Update allows it. Without pools or a map it logs and
// makes none, and a failed allocation only skips that part.
void Gloria::ClawEffect::MakeHitAreas() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map) {
        LogError(u"Gloria::ClawEffect  no pools or no map: the claw cannot hit");
        return;
    }
    for (int32_t part : kAreaParts) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        if (!a) {
            continue;
        }
        a->SetX(GetX());
        a->SetY(GetY());
        a->SetZ(GetZ());
        a->Attach(this, part, SpriteGroup::kEnemy, &OnAreaHit, nullptr);
        a->SetScale(kAreaScale);
        a->SetRequesting(false);
        map->AddSprite(area.CopyAsBase<Sprite>());
        hitAreas_.push_back(a);
    }
}

void Gloria::ClawEffect::Update() {
    // An empty hitAreas_ means no area was made yet, so a claw whose areas all failed tries again
    // on each update.
    if (hitAreas_.empty()) {
        MakeHitAreas();
    }
    if (animCounter_ == 0) {
        PlaySoundOnce(SETable.Get(u"strong_swing"));
    }
    // When the flash animation ends, or there is no character to show it, the areas are switched
    // off before the claw leaves the map.
    if (!GetCharacter() || Animate(u"爪閃光", animCounter_, 1, true)) {
        for (IndependenceHitarea* area : hitAreas_) {
            area->SetRequesting(false);
        }
        Effects::RemoveFromMap(*this);
        return;
    }
    const int32_t flag = ShownFrameFlag(u"爪閃光", animCounter_, 1);
    for (IndependenceHitarea* area : hitAreas_) {
        // The areas strike only on a picture flagged kLive, and only until the first touch has
        // spent hitsLeft_.
        area->SetRequesting(flag == kLive && hitsLeft_ > 0);
    }
}

void Gloria::ClawEffect::OnAreaHit(const std::vector<Sprite*>& sprites,
                                   const std::vector<HitInfo>& infos, RefObj<SendValue>,
                                   Sprite* owner, IndependenceHitarea*) {
    // The owner is the claw itself, since MakeHitAreas attaches every area with this.
    auto* claw = static_cast<ClawEffect*>(owner);
    for (size_t i = 0; i < sprites.size(); ++i) {
        auto* mover = dynamic_cast<Mover*>(sprites[i]);
        // A hitmark appears only where OnDammaged accepted the hit and a matching HitInfo exists.
        if (mover && mover->OnDammaged(claw, claw->power_) && i < infos.size()) {
            CommonUse::SpawnHitmark(infos[i].x, infos[i].y, infos[i].z);
        }
    }
    // One claw strikes only in the first frame any of its areas touches something.
    if (!sprites.empty()) {
        claw->hitsLeft_ = 0;
    }
}

Gloria::Gloria() : Heroine(false) {
    SetCharacter(FindSpriteCharacter(u"gloria"));
}

void Gloria::GetMoveSpeeds(double& walk, double& jump) {
    walk = kSpeed;
    jump = kSpeed;
}

void Gloria::DrawDebugInfo() {
    DrawFormattedText(400, 48, PackColor(255, 255, 255), u"gloria_pee_poo:%0.3f", GetBowel());
}

void Gloria::Update() {
    Heroine::Update();
    if (IsPartyActive()) {
        FollowLeader();
    } else {
        IdleFacingPlayer(u"前進", animCounter_, kFramesPerImage);
    }
    UpdateMemberNeed();
}

void Gloria::Loop(const std::u16string& animation, bool first) {
    if (first) {
        animCounter_ = 0;
    }
    if (GetCharacter()) {
        AnimateLoop(animation, animCounter_, kFramesPerImage);
    }
}

void Gloria::OnStand(bool first) {
    // She shows the tired animation only while her bowel is at its maximum.
    Loop(GetBowel() >= GetMaxBowel() ? u"疲労" : u"前進", first);
}

void Gloria::OnMove(bool first) {
    Loop(u"前進", first);
}

void Gloria::OnJump(bool first) {
    Loop(u"前進", first);
}

void Gloria::OnSquat(bool first, bool&) {
    Loop(u"前進", first);
}

void Gloria::OnSquatStand(bool first, bool&) {
    Loop(u"前進", first);
}

bool Gloria::ClawStep(const std::u16string& animation, bool first, bool hold) {
    if (first) {
        animCounter_ = 0;
    }
    // Without her character every animation has ended at once.
    if (!GetCharacter()) {
        return true;
    }
    // At the end an air attack steps the counter back, so the next call ends again on the same
    // last picture.
    if (Animate(animation, animCounter_, kClawFramesPerImage, true)) {
        if (hold) {
            --animCounter_;
        }
        return true;
    }
    // A picture lasts kClawFramesPerImage frames; checking only its first one launches one claw
    // per flagged picture.
    if (IsFirstFrameOfImage(animCounter_, kClawFramesPerImage) &&
        ShownFrameFlag(animation, animCounter_, kClawFramesPerImage) == kLive) {
        LaunchClaw();
    }
    return false;
}

void Gloria::LaunchClaw() {
    // The claw goes on her right hand with her z and facing, then to the map's effects.
    RefObj<ClawEffect> claw(new ClawEffect);
    ClawEffect* c = claw.Get();
    c->AttachToPart(*this, SpritePart::kRhand, false, true, false);
    c->SetZ(GetZ());
    c->SetDirection(GetDirection());
    Effects::AddToMap(claw.CopyAsBase<Sprite>());
}

void Gloria::OnStandAttack(bool first, bool&, bool& done) {
    done = ClawStep(u"爪攻撃(メンバー時)", first, false);
}

void Gloria::OnSquatAttack(bool first, bool&, bool& done) {
    done = ClawStep(u"爪攻撃(メンバー時)(下)", first, false);
}

void Gloria::OnSnipeAirAttack(bool first, bool&, bool& done) {
    done = ClawStep(u"爪攻撃(メンバー時)(上)", first, false);
}

// The air attacks keep their last picture until she lands.
void Gloria::OnJumpAttack(bool first, bool&) {
    ClawStep(u"爪攻撃(メンバー時)", first, true);
}

void Gloria::OnJumpSnipeGroundAttack(bool first, bool&) {
    ClawStep(u"爪攻撃(メンバー時)(下)", first, true);
}

void Gloria::OnJumpSnipeSkyAttack(bool first, bool&) {
    ClawStep(u"爪攻撃(メンバー時)(上)", first, true);
}
