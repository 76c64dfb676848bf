/*
 * Throws the shuriken. CreateRangedAttack takes a star from the memory pools, attaches it to the
 * thrower's launch part and aims it with a random sideways drift. Each Update moves the star by
 * its fixed velocity and turns it by kSpin. It keeps registering its hit area until it leaves the
 * view or is flicked off a wall.
 */
#include "items/ItemShuriken.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MemPoolFactory.h"
#include "kit/kit.h"

namespace {

void RegisterShuriken() {
    InstanceGenerator::Register<ItemShuriken>(u"ItemShuriken");
}

const InstanceGenerator::Registrar registrar(&RegisterShuriken);

const AnimationUses kBlade(u"weapon", {u"手裏剣"}, AnimationUses::kTouching);

} // namespace

ItemShuriken::ShurikenEntity::ShurikenEntity() {
    PlayEffect(u"throw1");
}

void ItemShuriken::ShurikenEntity::Aim(int32_t angle, double drift) {
    angle_ = angle;
    // Straight along the throw's axis; any other angle flies as a throw to the right.
    switch (angle) {
    case 90:
        vx_ = drift, vy_ = kSpeed;
        break;
    case 180:
        vx_ = -kSpeed, vy_ = drift;
        break;
    case 270:
        vx_ = drift, vy_ = -kSpeed;
        break;
    default:
        vx_ = kSpeed, vy_ = drift;
        break;
    }
    // The spin restarts from 0 at each aim, and Update adds kSpin per frame.
    SetAngle(0.0);
}

void ItemShuriken::ShurikenEntity::Update() {
    SetImage(u"手裏剣", 0);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    SetAngle(GetAngle() + kSpin);
    // Checked after moving, so a star that has just left the view or hit a wall registers no hit
    // area that frame.
    if (LeaveIfOutOfView() || FlickOffWall()) {
        return;
    }
    RegisterHitArea();
}

void ItemShuriken::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                      int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemShuriken::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<ShurikenEntity> star = pools->New<ShurikenEntity>();
    star.Get()->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    // The drift comes in hundredths; for example, 450 gives (450 - 300) / 100 = 1.5.
    star.Get()->Aim(angle, (GetRandomUpTo(600) - 300) / 100.0);
    out = star.CopyAsBase<WeaponBase>();
}
