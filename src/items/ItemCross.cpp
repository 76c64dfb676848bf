/*
 * Registers the cross and drives the thrown cross. Each frame it spins, moves, is pulled back
 * along the throw's axis, and asks for hits against the heroine and enemies. OnHit ends it on any
 * enemy it strikes, or on the heroine once IsReturning says it has turned.
 */
#include "items/ItemCross.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MemPoolFactory.h"

namespace {

void RegisterCross() {
    InstanceGenerator::Register<ItemCross>(u"ItemCross");
}

const InstanceGenerator::Registrar registrar(&RegisterCross);

const AnimationUses kBlade(u"weapon", {u"十字架"}, AnimationUses::kTouching);

} // namespace

ItemCross::CrossEntity::CrossEntity() {
    PlayEffect(u"throw1");
}

void ItemCross::CrossEntity::Aim(int32_t angle) {
    angle_ = angle;
    AxisVelocity(angle, kSpeed, vx_, vy_);
    SetAngle(0.0);
}

bool ItemCross::CrossEntity::IsReturning() const {
    // Angles 180, 90 and 270 have their own axes; every other angle is treated as a throw to the
    // right.
    switch (angle_) {
    case 180:
        return vx_ > 0;
    case 90:
        return vy_ < 0;
    case 270:
        return vy_ > 0;
    default:
        return vx_ < 0;
    }
}

void ItemCross::CrossEntity::Update() {
    SetImage(u"十字架", 0);
    SetAngle(GetAngle() + kSpin);
    SetX(GetX() + vx_);
    SetY(GetY() + vy_);
    // The pull back toward the thrower, along the throw's axis.
    switch (angle_) {
    case 180:
        vx_ += kPull;
        break;
    case 90:
        vy_ -= kPull;
        break;
    case 270:
        vy_ += kPull;
        break;
    default:
        // With vx_ starting at 10, about 25 frames bring it to zero, and the next one makes it
        // negative, when IsReturning turns true.
        vx_ -= kPull;
        break;
    }
    // It passes through walls: only leaving the view ends it.
    if (LeaveIfOutOfView()) {
        return;
    }
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, kMask, true, std::nullopt,
                                 std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void ItemCross::CrossEntity::OnHit(const std::vector<Sprite*>& sprites,
                                   const std::vector<HitInfo>& infos, RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i]->GetSpriteGroup() & SpriteGroup::kHeroine) {
            // Touching her on the way out does nothing.
            if (IsReturning()) {
                LeaveMap();
            }
            continue;
        }
        Strike(sprites[i], i < infos.size() ? infos[i] : HitInfo{});
        // The loop goes on after LeaveMap, so every other sprite in the same report is still
        // handled.
        LeaveMap();
    }
    payload.Release();
}

void ItemCross::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                                   int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemCross::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<CrossEntity> cross = pools->New<CrossEntity>();
    CrossEntity* entity = cross.Get();
    // Starts at the launchPart asked for, and with the extra flag set to true where the chakram
    // passes false.
    entity->AttachToPart(HeroineMover(*user), launchPart, true, false, false);
    entity->Aim(angle);
    // A squatting throw starts lower by kSquatDrop.
    if (HeroineActionMode(*user) == HeroineMode::kSquatAttack) {
        entity->SetY(entity->GetY() + WeaponBase::kSquatDrop);
    }
    out = cross.CopyAsBase<WeaponBase>();
}
