/*
 * Throws a fan of three kunai from the player's right hand and puts each one on the current map
 * itself, so the caller's out handle stays empty. Each WeaponKunai gets its velocity once, from
 * Aim. After that, every Update moves it by that step and lets it bounce off a wall or leave the
 * view; if neither happens, it registers its hit area.
 */
#include "items/ItemKunai.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"

namespace {

void RegisterKunai() {
    InstanceGenerator::Register<ItemKunai>(u"ItemKunai");
}

// Registration runs during static initialisation through this registrar, so the class can be made
// by the name "ItemKunai".
const InstanceGenerator::Registrar registrar(&RegisterKunai);

const AnimationUses kBlade(u"weapon", {u"くない"}, AnimationUses::kTouching);

} // namespace

ItemKunai::WeaponKunai::WeaponKunai() {
    PlayEffect(u"throw1");
}

void ItemKunai::WeaponKunai::Aim(int32_t angle) {
    SetAngle(Radians(angle));
    // AngleVelocity fills vx_ and vy_ for kSpeed, 12 per frame, along the angle, and Update adds
    // them unchanged on every frame.
    AngleVelocity(angle, kSpeed, vx_, vy_);
}

void ItemKunai::WeaponKunai::Update() {
    SetImage(u"くない", 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // On a frame where the blade bounces off a wall or leaves the view, it registers no hit area.
    if (FlickOffWall() || LeaveIfOutOfView()) {
        return;
    }
    RegisterHitArea();
}

void ItemKunai::CreateRangedAttack(RefObj<WeaponBase>&, Heroine*, int32_t, int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    // The volley leaves the player's hand, whoever asked for it.
    if (!pools || !map || !PlayerHeroine) {
        LogError(u"ItemKunai::CreateRangedAttack  no pools, map or player in this scene");
        return;
    }
    double x = 0.0, y = 0.0;
    HeroineMover(*PlayerHeroine).GetPartPosition(SpritePart::kRhand, x, y);
    // With an angle of 90, the three blades fly at 90, 70 and 110, and each one plays the throw
    // sound from its constructor.
    for (const int32_t volley : {angle, angle - kSpread, angle + kSpread}) {
        RefObj<WeaponKunai> kunai = pools->New<WeaponKunai>();
        kunai.Get()->Aim(volley);
        kunai.Get()->SetX(x);
        kunai.Get()->SetY(y);
        map->AddSprite(kunai.CopyAsBase<Sprite>());
    }
}
