#include "items/ItemChakram.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/SpriteGroup.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"

namespace {

void RegisterChakram() {
    InstanceGenerator::Register<ItemChakram>(u"ItemChakram");
}

const InstanceGenerator::Registrar registrar(&RegisterChakram);

const AnimationUses kBlade(u"weapon", {u"円月輪"}, AnimationUses::kTouching);

} // namespace

ItemChakram::WeaponChakram::WeaponChakram() {
    PlayEffect(u"slash");
}

void ItemChakram::WeaponChakram::Aim(int32_t angle) {
    angle_ = angle;
    AngleVelocity(angle, kSpeed, vx_, vy_);
    SetAngle(0.0);
}

void ItemChakram::WeaponChakram::Update() {
    SetImage(u"円月輪", 0);
    SetAngle(GetAngle() + kSpin);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    if (FlickOffWall() || LeaveIfOutOfView()) {
        return;
    }
    // Every enemy it touches: asking for the first alone would return the first it has already
    // struck, frame after frame, and the ring would pass through the others standing with it.
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, false,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemChakram::WeaponChakram::OnHit(const std::vector<Sprite*>& sprites,
                                       const std::vector<HitInfo>& infos,
                                       RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!ListOnce(hitList_, sprites[i])) {
            Strike(sprites[i], i < infos.size() ? infos[i] : HitInfo{});
        }
    }
    payload.Release();
}

void ItemChakram::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t,
                                     int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemChakram::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<WeaponChakram> ring = pools->New<WeaponChakram>();
    // From her right hand whatever part is asked for, and facing right whichever way she faces.
    ring.Get()->AttachToPart(HeroineMover(*user), SpritePart::kRhand, false, false, false);
    ring.Get()->Aim(angle);
    out = ring.CopyAsBase<WeaponBase>();
}
