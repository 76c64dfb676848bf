/*
 * Supplies the broad sword's two attacks and registers the behaviour by name. A melee attack makes
 * a held sword that follows the heroine's right hand. A ranged attack goes ahead only while the
 * first button is up; it removes the held swords it finds on the map and makes a pooled thrown
 * sword at her right hand. Each sword gets two hand areas aimed at enemies, and ForwardHit passes
 * their reports to that sword's OnHit. Both OnHit versions cut through CutOnce with the sword's
 * own hit list.
 */
#include "items/ItemBroadSwordVer2.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "world/EffectHitmark.h"

#include <algorithm>
#include <typeinfo>

namespace {

void RegisterBroadSword() {
    InstanceGenerator::Register<ItemBroadSwordVer2>(u"ItemBroadSwordVer2");
}

const InstanceGenerator::Registrar registrar(&RegisterBroadSword);

const AnimationUses kSwords(u"weapon", {u"大剣(近接)", u"大剣"});

// Two areas on the sword's hands that hit every enemy they touch.
void AddHandAreas(WeaponBase& sword, double scale) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    // Without either, no area is made and the sword cuts nothing, though it still exists and
    // animates.
    if (!pools || !map) {
        LogError(u"ItemBroadSwordVer2  no pools or no map: the sword cannot cut");
        return;
    }
    for (int32_t part : {SpritePart::kRhand, SpritePart::kLhand}) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        a->SetX(sword.GetX());
        a->SetY(sword.GetY());
        a->SetZ(sword.GetZ());
        // The sword is the owner that ForwardHit later receives, which is how each area's report
        // reaches that sword's OnHit.
        a->Attach(&sword, part, SpriteGroup::kEnemy, &ItemBroadSwordVer2::ForwardHit, nullptr);
        a->SetFirstOnly(0);
        a->SetScale(scale);
        // After the sword from its first frame, so it files one request a frame.
        a->SetUpdateLayer(2);
        map->AddSprite(area.CopyAsBase<Sprite>());
    }
}

// The piercing cut shared by both swords.
void CutOnce(WeaponBase& sword, std::vector<Sprite*>& hitList, const std::vector<Sprite*>& sprites,
             const std::vector<HitInfo>& infos) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        // A sprite already listed is skipped. It is listed before any damage is tried, so one that
        // is not a Mover, or whose OnDammaged returns false, is never tried again by this sword.
        if (hitList.end() != std::find(hitList.begin(), hitList.end(), sprites[i])) {
            continue;
        }
        hitList.push_back(sprites[i]);
        if (auto* mover = dynamic_cast<Mover*>(sprites[i])) {
            // Damage is the sword's ComputePower for that mover, and only a true return from
            // OnDammaged spawns a hitmark.
            if (mover->OnDammaged(&sword, sword.ComputePower(mover))) {
                // A report can carry fewer infos than sprites; a missing one gives a default
                // HitInfo.
                const HitInfo info = i < infos.size() ? infos[i] : HitInfo{};
                CommonUse::SpawnHitmark(info.x, info.y, info.z);
            }
        }
    }
}

} // namespace

// ---- held ----

void ItemBroadSwordVer2::WeaponBroadSwordShortRange::Update() {
    // Counted before the check, so the swing sound plays on the third Update, when frameCounter_
    // becomes 3, and not again.
    ++frameCounter_;
    // After her hand has moved this frame.
    SetUpdateLayer(2);
    if (frameCounter_ == kSwingSoundFrame) {
        PlayEffect(u"strong_swing");
    }
    SetImage(u"大剣(近接)", 0);
    // With no followed heroine it keeps its place but still shows its picture and can play its
    // sound.
    if (!follows_) {
        return;
    }
    HoldAtPart(HeroineMover(*follows_), SpritePart::kRhand);
}

void ItemBroadSwordVer2::WeaponBroadSwordShortRange::OnHit(const std::vector<Sprite*>& sprites,
                                                           const std::vector<HitInfo>& infos,
                                                           RefObj<SendValue> payload) {
    CutOnce(*this, hitList_, sprites, infos);
    payload.Release();
}

// ---- thrown ----

ItemBroadSwordVer2::WeaponBroadSword::WeaponBroadSword() {
    PlayEffect(u"slash");
}

void ItemBroadSwordVer2::WeaponBroadSword::Aim(int32_t angle) {
    angle_ = angle;
    // The velocity is set once from the angle and kSpeed; Update then adds vx_ and vy_ every
    // frame.
    AngleVelocity(angle, kSpeed, vx_, vy_);
    // It spins from upright, facing right whichever way it flies.
    SetDirection(0);
    SetAngle(0.0);
}

void ItemBroadSwordVer2::WeaponBroadSword::InitOnStage() {
    // Scale 1.0 here against kAreaScale for the held sword, so the thrown sword's areas have half
    // the held one's scale.
    AddHandAreas(*this, 1.0);
}

void ItemBroadSwordVer2::WeaponBroadSword::Update() {
    SetImage(u"大剣", 0);
    SetAngle(GetAngle() + kSpin);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // The out-of-view check runs only on frames where FlickOffWall returns false.
    if (!FlickOffWall()) {
        LeaveIfOutOfView();
    }
}

void ItemBroadSwordVer2::WeaponBroadSword::OnHit(const std::vector<Sprite*>& sprites,
                                                 const std::vector<HitInfo>& infos,
                                                 RefObj<SendValue> payload) {
    CutOnce(*this, hitList_, sprites, infos);
    payload.Release();
}

// ---- the hooks ----

void ItemBroadSwordVer2::ForwardHit(const std::vector<Sprite*>& sprites,
                                    const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                                    Sprite* owner, IndependenceHitarea*) {
    // A report with no owner is dropped; otherwise the payload moves on to the owner's OnHit.
    if (owner) {
        owner->OnHit(sprites, infos, std::move(payload));
    }
}

void ItemBroadSwordVer2::CreateMeleeAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t,
                                           int32_t) {
    // With no heroine, out is left untouched and no sword is made.
    if (!user) {
        return;
    }
    RefObj<WeaponBroadSwordShortRange> sword(new WeaponBroadSwordShortRange);
    sword.Get()->Follow(user);
    // In the last pass from the start: counted once in its first frame too.
    sword.Get()->SetUpdateLayer(2);
    AddHandAreas(*sword.Get(), WeaponBroadSwordShortRange::kAreaScale);
    out = sword.CopyAsBase<WeaponBase>();
}

void ItemBroadSwordVer2::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t,
                                            int32_t angle) {
    // Held on: the swing goes on and nothing flies.
    if (CommonUse::IsFirstButtonDown()) {
        return;
    }
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map || !user) {
        LogError(
            u"ItemBroadSwordVer2::CreateRangedAttack  no pools, map or thrower: nothing thrown");
        return;
    }
    std::vector<Sprite*> held;
    // Sprites of exactly the held-sword type are collected and then removed, so a throw replaces
    // the swing.
    map->CollectSpritesByType(held, typeid(WeaponBroadSwordShortRange), false, false);
    for (Sprite* sword : held) {
        map->RemoveSprite(sword);
    }
    RefObj<WeaponBroadSword> thrown = pools->New<WeaponBroadSword>();
    WeaponBroadSword* s = thrown.Get();
    s->Aim(angle);
    double x = 0.0, y = 0.0;
    // Placed at her right hand whatever launchPart asks for. Each early return above leaves out
    // untouched.
    HeroineMover(*user).GetPartPosition(SpritePart::kRhand, x, y);
    s->SetX(x);
    s->SetY(y);
    out = thrown.CopyAsBase<WeaponBase>();
}
