/*
 * Frea's shots, built on FreaFlame. FreaFlame reads her attack power once at construction, files
 * hit requests against the heroine's group, and damages the first sprite hit. The claw spawns
 * seven free-standing hit areas on its first Update and switches their requests on or off with
 * each image's frame flag. Their hits come back through a static forwarder to the claw. The breath
 * and the rain move by vx/vy and, on meeting solid ground, replace themselves with a ground
 * effect. The breath's ground burst and the falling rain request hits; the breath in flight and
 * the rain's ground flame do not.
 */
#include "enemies/BossFreaShots.h"

#include "base/Log.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "enemies/EnemyInfo.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/IndependenceHitarea.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"
#include "world/EffectHitmark.h"
#include "world/SimpleEffect.h"

#include <cmath>

namespace {

constexpr int32_t kAttributeFire = 1;
constexpr double kRainFall = 0.75;
// The claw's hit areas, one on each part along its arc.
constexpr int32_t kClawParts[] = {0, 1, 6, 2, 3, 4, 5};

void PlayEffect(const char16_t* name) {
    PlaySoundOnce(SETable.Get(name));
}

} // namespace

FreaFlame::FreaFlame() {
    SetCharacter(FindSpriteCharacter(u"frea"));
    // Power is fixed when the shot is made, from the "BossFrea" row.
    power_ = RowAttackPower(u"BossFrea", u"her fire deals 0");
}

int32_t FreaFlame::GetAttribute() const {
    return kAttributeFire;
}

void FreaFlame::RequestHeroineHit() {
    // Without a hit checker no request is filed, and the shot passes through the heroine on that
    // frame.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kHeroine,
                                 true, std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

// Only the first sprite and first hit info are used. A hitmark appears only where OnDammaged
// accepted the blow.
void FreaFlame::Burn(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos) {
    if (sprites.empty() || infos.empty()) {
        return;
    }
    auto* target = dynamic_cast<Mover*>(sprites.front());
    if (target && target->OnDammaged(this, power_)) {
        CommonUse::SpawnHitmark(infos.front().x, infos.front().y, infos.front().z);
    }
}

void FreaFlame::RemoveFromMap() {
    Effects::RemoveFromMap(*this);
}

BossFrea::FireClaw::FireClaw() {
    SetScale(1.25);
}

void BossFrea::FireClaw::AddAreas() {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map) {
        LogError(u"BossFrea::FireClaw  no pools or no map: the claw cannot burn");
        return;
    }
    // One area is made per part in kClawParts. Each starts at the claw's position, attached to
    // that part, and reports only its first hit. Each is also added to the map as its own sprite
    // and kept in areas_ so that Update can switch it.
    for (const int32_t part : kClawParts) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        a->SetX(GetX());
        a->SetY(GetY());
        a->SetZ(GetZ());
        a->Attach(this, part, SpriteGroup::kHeroine, &FireClaw::ForwardHit, nullptr);
        a->SetFirstOnly(1);
        a->SetScale(GetScale());
        // Areas start silent; Update turns them on for flagged images.
        a->SetRequesting(false);
        map->AddSprite(area.CopyAsBase<Sprite>());
        areas_.push_back(std::move(area));
    }
}

void BossFrea::FireClaw::ForwardHit(const std::vector<Sprite*>& sprites,
                                    const std::vector<HitInfo>& infos, RefObj<SendValue>,
                                    Sprite* owner, IndependenceHitarea*) {
    // The area passes its owner as a plain Sprite, so the claw is recovered by a cast before it
    // burns.
    if (auto* claw = dynamic_cast<FireClaw*>(owner)) {
        claw->Burn(sprites, infos);
    }
}

void BossFrea::FireClaw::Update() {
    // Areas are built on the first Update rather than in the constructor, so they copy the scale
    // and position set after AddAt.
    if (counter_ == 0 && areas_.empty()) {
        AddAreas();
    }
    if (Animate(u"火炎爪", counter_, 1, true)) {
        RemoveFromMap();
        return;
    }
    // All seven areas request hits only while the shown image's flag is 1.
    const bool active = ShownFrameFlag(u"火炎爪", counter_, 1) == 1;
    for (RefObj<IndependenceHitarea>& area : areas_) {
        area.Get()->SetRequesting(active);
    }
}

BossFrea::FireBreath::FireBreath() {
    PlayEffect(u"fire3");
}

void BossFrea::FireBreath::Update() {
    AnimateLoop(u"火炎弾", counter_, 3);
    double x = GetX(), y = GetY();
    // CastToSolid moves x and y to the contact point. The burst is placed there rather than at the
    // breath's own position.
    if (CastToSolid(vx, vy, x, y)) {
        RemoveFromMap();
        RefObj<FireBreathGround> burst(new FireBreathGround);
        burst.Get()->SetX(x);
        burst.Get()->SetY(y);
        burst.Get()->SetZ(GetZ());
        if (MapBase* map = CurrentMap.Get()) {
            map->AddSprite(burst.CopyAsBase<Sprite>());
        }
        return;
    }
    SetX(GetX() + vx);
    SetY(GetY() + vy);
}

BossFrea::FireBreathGround::FireBreathGround() {
    PlayEffect(u"fire2");
}

void BossFrea::FireBreathGround::Update() {
    if (Animate(u"火炎弾_炸裂", counter_, 1, true)) {
        RemoveFromMap();
        return;
    }
    RequestHeroineHit();
}

void BossFrea::FireBreathGround::OnHit(const std::vector<Sprite*>& sprites,
                                       const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    Burn(sprites, infos);
}

BossFrea::FireRain::FireRain() {
    PlayEffect(u"fire3");
}

void BossFrea::FireRain::Update() {
    AnimateLoop(u"火炎弾", counter_, 3);
    double x = GetX(), y = GetY();
    if (CastToSolid(vx, vy, x, y)) {
        RemoveFromMap();
        // Unlike the breath, the ground flame starts at the drop's current position, not at the
        // contact point x, y.
        Effects::AddAt(RefObj<FireRainGround>(new FireRainGround), GetX(), GetY(), GetZ());
        return;
    }
    SetX(GetX() + vx);
    SetY(GetY() + vy);
    // The drop is turned along its velocity. Gravity then adds 0.75 each frame. For a drop thrown
    // at 270°, vy goes -10, -9.25 and so on, and turns downward on the 14th frame (0.5).
    SetAngle(std::atan2(vy, vx));
    vy += kRainFall;
    RequestHeroineHit();
}

void BossFrea::FireRain::OnHit(const std::vector<Sprite*>& sprites,
                               const std::vector<HitInfo>& infos, RefObj<SendValue>) {
    Burn(sprites, infos);
}

BossFrea::FireRainGround::FireRainGround() {
    PlayEffect(u"fire3");
}

void BossFrea::FireRainGround::Update() {
    // The ground flame only animates at rate 2 and leaves. It files no hit request.
    if (Animate(u"火炎弾_地面", counter_, 2, true)) {
        RemoveFromMap();
    }
}
