/*
 * Registers the scalpel behaviour and implements its blade. CreateRangedAttack attaches a new
 * blade to the heroine's launch part, aims it and hands it out as a WeaponBase. Each frame Update
 * animates the blade and moves it by its fixed velocity. Unless it has left the view or struck a
 * wall, it then asks the hit checker for every enemy it touches. OnHit strikes each reported
 * sprite once, remembering struck sprites in hitList_ for the blade's whole life.
 */
#include "items/ItemElectricMes.h"

#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"

#include <algorithm>

namespace {

void RegisterElectricMes() {
    InstanceGenerator::Register<ItemElectricMes>(u"ItemElectricMes");
}

const InstanceGenerator::Registrar registrar(&RegisterElectricMes);

const AnimationUses kBlade(u"weapon", {u"電気メス"}, AnimationUses::kTouching);

} // namespace

ItemElectricMes::ElectricMesEntity::ElectricMesEntity() {
    PlayEffect(u"electrical");
}

void ItemElectricMes::ElectricMesEntity::Aim(int32_t angle) {
    angle_ = angle;
    AxisVelocity(angle, kSpeed, vx_, vy_);
    // Only vertical throws rotate the picture, by 90 or 270 degrees in radians; other angles keep
    // rotation 0, and 180 flips the facing instead.
    SetAngle(angle == 90 || angle == 270 ? Radians(angle) : 0.0);
    if (angle == 180) {
        SetDirection(1);
    }
}

void ItemElectricMes::ElectricMesEntity::Update() {
    if (Animate(u"電気メス", counter_, 1, true)) {
        counter_ = 0;
    }
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // Moving comes before these checks, so a blade that leaves the view or hits a wall this frame
    // requests no hit.
    if (LeaveIfOutOfView() || FlickOffWall()) {
        return;
    }
    // Every enemy it touches, not only the first.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, false,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemElectricMes::ElectricMesEntity::OnHit(const std::vector<Sprite*>& sprites,
                                               const std::vector<HitInfo>& infos,
                                               RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        // The checker reports every touching enemy on every frame it overlaps; hitList_ keeps a
        // later report of the same sprite from striking it again.
        if (std::find(hitList_.begin(), hitList_.end(), sprites[i]) != hitList_.end()) {
            continue;
        }
        // When infos is shorter than sprites, a default HitInfo stands in for the missing entry.
        Strike(sprites[i], i < infos.size() ? infos[i] : HitInfo{});
        hitList_.push_back(sprites[i]);
    }
    payload.Release();
}

void ItemElectricMes::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                         int32_t angle) {
    if (!user) {
        return;
    }
    RefObj<ElectricMesEntity> blade(new ElectricMesEntity);
    ElectricMesEntity* mes = blade.Get();
    mes->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    mes->Aim(angle);
    // A squatting throw shifts the blade's y by kSquatDrop so it leaves from her lowered hand.
    if (HeroineActionMode(*user) == HeroineMode::kSquatAttack) {
        mes->SetY(mes->GetY() + WeaponBase::kSquatDrop);
    }
    out = blade.CopyAsBase<WeaponBase>();
}
