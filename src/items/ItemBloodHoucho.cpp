/*
 * Registers the bloodied knife's behaviour and builds its two attacks from pooled objects. A throw
 * makes one BloodHouchoEntity at the launch part. Each frame the knife spins, moves and files its
 * own hit request until a wall or the view edge takes it. A swing makes a BloodHouchoShortRange
 * that follows her right hand, plus two IndependenceHitarea objects added to the map at once. Each
 * area calls one of the static edge callbacks with the sprites it touched. The cancel edge leaves
 * a ShotBreaking effect at every cancelled shot.
 */
#include "items/ItemBloodHoucho.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/IShot.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "world/EffectHitmark.h"

#include <cmath>

namespace {

void RegisterBloodHoucho() {
    InstanceGenerator::Register<ItemBloodHoucho>(u"ItemBloodHoucho");
}

const InstanceGenerator::Registrar registrar(&RegisterBloodHoucho);

const AnimationUses kKnife(u"weapon", {u"血塗られし包丁"}, AnimationUses::kTouching);
const AnimationUses kShown(u"weapon", {u"血塗られし包丁(近距離)", u"血塗られし包丁(打ち消し)"});

// The hit list may be shorter than the sprite list. A missing position falls back to a default
// HitInfo rather than reading past the end.
HitInfo InfoAt(const std::vector<HitInfo>& infos, size_t i) {
    return i < infos.size() ? infos[i] : HitInfo{};
}

} // namespace

// ---- thrown ----

ItemBloodHoucho::BloodHouchoEntity::BloodHouchoEntity() {
    PlayEffect(u"throw1");
}

void ItemBloodHoucho::BloodHouchoEntity::Aim(int32_t angle) {
    AxisVelocity(angle, kSpeed, vx_, vy_);
}

void ItemBloodHoucho::BloodHouchoEntity::Update() {
    if (Animate(u"血塗られし包丁", animCounter_, 1, true)) {
        animCounter_ = 0;
    }
    SetAngle(GetAngle() + kSpin);
    // Along the throw's axis at its speed, across it on the widening wave.
    const double wave = -std::sin(phase_) * amplitude_;
    // An axis with its own velocity moves straight, and only an axis at zero takes the wave. A
    // throw with both components set therefore travels without weaving.
    SetX(GetX() + (vx_ != 0.0 ? vx_ : wave));
    SetY(GetY() + (vy_ != 0.0 ? vy_ : wave));
    phase_ += kWaveStep;
    amplitude_ += kAmplitudeGrowth;
    // The move happens first; a knife flicked off a wall or gone from view files no hit request
    // this frame.
    if (FlickOffWall() || LeaveIfOutOfView()) {
        return;
    }
    RegisterHitArea();
}

// ---- held ----

void ItemBloodHoucho::BloodHouchoShortRange::Update() {
    SetImage(u"血塗られし包丁(近距離)", 0);
    if (!follows_) {
        return;
    }
    // Re-anchored every frame so the blade keeps up with her hand. Without a heroine to follow, it
    // stays where it was.
    HoldAtPart(HeroineMover(*follows_), SpritePart::kRhand);
}

void ItemBloodHoucho::OnDamageEdgeHit(const std::vector<Sprite*>& sprites,
                                      const std::vector<HitInfo>& infos, RefObj<SendValue>,
                                      Sprite* owner, IndependenceHitarea*) {
    // The owner is the blade the area is attached to, and the power is computed from it for each
    // target.
    auto* blade = dynamic_cast<WeaponBase*>(owner);
    if (!blade) {
        return;
    }
    // No hit list: an enemy still in reach is cut again next frame.
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (auto* mover = dynamic_cast<Mover*>(sprites[i])) {
            if (mover->OnDammaged(blade, blade->ComputePower(mover))) {
                const HitInfo info = InfoAt(infos, i);
                CommonUse::SpawnHitmark(info.x, info.y, info.z);
            }
        }
    }
}

void ItemBloodHoucho::OnCancelEdgeHit(const std::vector<Sprite*>& sprites,
                                      const std::vector<HitInfo>& infos, RefObj<SendValue>, Sprite*,
                                      IndependenceHitarea*) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Only shots that can be cancelled; anything else of the group is left alone.
        auto* shot = dynamic_cast<IShot*>(sprites[i]);
        if (!shot) {
            continue;
        }
        // The shot is cancelled even when no effect can be made.
        shot->Cancel();
        if (pools && map) {
            RefObj<ShotBreaking> effect = pools->New<ShotBreaking>();
            const HitInfo info = InfoAt(infos, i);
            effect.Get()->SetX(info.x);
            effect.Get()->SetY(info.y);
            effect.Get()->SetZ(0.0);
            map->AddSprite(effect.CopyAsBase<Sprite>());
        }
    }
}

ItemBloodHoucho::ShotBreaking::ShotBreaking() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
}

void ItemBloodHoucho::ShotBreaking::Update() {
    if (Animate(u"血塗られし包丁(打ち消し)", animCounter_, 1, true)) {
        if (MapBase* map = CurrentMap.Get()) {
            // When the animation reports its end, the effect takes itself off the current map, so
            // it plays once.
            map->RemoveSprite(this);
        }
    }
}

// ---- the hooks ----

void ItemBloodHoucho::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                         int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    // On failure out is left as the caller passed it.
    if (!pools || !user) {
        LogError(u"ItemBloodHoucho::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<BloodHouchoEntity> knife = pools->New<BloodHouchoEntity>();
    BloodHouchoEntity* k = knife.Get();
    k->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    k->Aim(angle);
    if (HeroineActionMode(*user) == HeroineMode::kSquatAttack) {
        k->SetY(k->GetY() + WeaponBase::kSquatDrop);
    }
    out = knife.CopyAsBase<WeaponBase>();
}

void ItemBloodHoucho::CreateMeleeAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t, int32_t) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map || !user) {
        LogError(u"ItemBloodHoucho::CreateMeleeAttack  no pools, map or user: no blade");
        return;
    }
    RefObj<BloodHouchoShortRange> blade = pools->New<BloodHouchoShortRange>();
    BloodHouchoShortRange* b = blade.Get();
    b->Follow(user);
    struct Edge {
        int32_t part;
        int32_t mask;
        bool firstOnly;
        double scale;
        IndependenceHitarea::HitCallback callback;
    };
    // The right-hand edge targets enemies at scale 1 with first-only on. The left-hand edge
    // targets kGroupShot at double scale with first-only off.
    static constexpr Edge kEdges[] = {
        {SpritePart::kRhand, SpriteGroup::kEnemy, true, 1.0, &OnDamageEdgeHit},
        {SpritePart::kLhand, kGroupShot, false, kCancelEdgeScale, &OnCancelEdgeHit},
    };
    for (const Edge& edge : kEdges) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        // Each area starts at the blade's current position, which is taken before the blade is
        // attached to her hand below.
        a->SetX(b->GetX());
        a->SetY(b->GetY());
        a->SetZ(b->GetZ());
        // The blade gets its id when she puts it on the map; the area learns it then.
        a->Attach(b, edge.part, edge.mask, edge.callback, nullptr);
        a->SetFirstOnly(edge.firstOnly ? 1 : 0);
        a->SetScale(edge.scale);
        a->SetRectKinds(1, 1);
        // After the blade from its first frame, so it files one request a frame.
        a->SetUpdateLayer(2);
        map->AddSprite(area.CopyAsBase<Sprite>());
    }
    b->AttachToPart(HeroineMover(*user), SpritePart::kRhand, true, true, false);
    // The areas are already on the map; the blade itself is left for the caller to place.
    out = blade.CopyAsBase<WeaponBase>();
}
