/*
 * Registers the knife and light knife behaviours and implements their pooled blade.
 * CreateRangedAttack takes a blade from the scene's memory pool through the overridable NewBlade,
 * then places it at the launch part, aims it and hands it out. Each frame the blade draws its
 * picture and moves by its velocity. Unless it has hit a wall or left the view, it then registers
 * its hit area.
 */
#include "items/ItemKnife.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MemPoolFactory.h"

namespace {

void RegisterKnives() {
    InstanceGenerator::Register<ItemKnife>(u"ItemKnife");
    InstanceGenerator::Register<ItemLightKnife>(u"ItemLightKnife");
}

const InstanceGenerator::Registrar registrar(&RegisterKnives);

const AnimationUses kBlades(u"weapon", {u"ナイフ", u"軽量ナイフ"}, AnimationUses::kTouching);

// Blade picks the pool type, so the light knife draws from its own pool; the result is converted
// to the shared KnifeEntity.
template <class Blade> RefObj<ItemKnife::KnifeEntity> NewFromPool(const char16_t* image) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools) {
        LogError(u"ItemKnife::CreateRangedAttack  no pools in this scene: nothing thrown");
        return RefObj<ItemKnife::KnifeEntity>();
    }
    RefObj<Blade> blade = pools->New<Blade>();
    // The picture name is stored on the blade because both blade types run the same
    // KnifeEntity::Update.
    blade.Get()->SetImageName(image);
    return blade.template CopyAsBase<ItemKnife::KnifeEntity>();
}

} // namespace

void ItemKnife::KnifeEntity::InitOnStage() {
    PlayEffect(u"throw1");
}

void ItemKnife::KnifeEntity::Aim(int32_t angle) {
    angle_ = angle;
    AimBlade(angle, kSpeed, vx_, vy_);
}

void ItemKnife::KnifeEntity::Update() {
    SetImage(imageName_, 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    if (FlickOffWall() || LeaveIfOutOfView()) {
        return;
    }
    RegisterHitArea();
}

RefObj<ItemKnife::KnifeEntity> ItemKnife::NewBlade() {
    return NewFromPool<KnifeEntity>(u"ナイフ");
}

RefObj<ItemKnife::KnifeEntity> ItemLightKnife::NewBlade() {
    return NewFromPool<LightKnifeEntity>(u"軽量ナイフ");
}

void ItemKnife::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                   int32_t angle) {
    if (!user) {
        return;
    }
    RefObj<KnifeEntity> blade = NewBlade();
    KnifeEntity* knife = blade.Get();
    // When NewBlade comes back empty (a scene without pools), out stays empty, meaning no attack.
    if (!knife) {
        return;
    }
    double x = 0.0, y = 0.0;
    HeroineMover(*user).GetPartPosition(launchPart, x, y);
    knife->SetX(x);
    // A squatting throw shifts the start y by kSquatDrop; any other mode keeps the part's y.
    knife->SetY(HeroineActionMode(*user) == HeroineMode::kSquatAttack ? y + WeaponBase::kSquatDrop
                                                                      : y);
    knife->Aim(angle);
    out = blade.CopyAsBase<WeaponBase>();
}
