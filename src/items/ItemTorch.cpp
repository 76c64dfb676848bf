/*
 * Throws a torch from the heroine's right hand, in her facing direction, with the item's power and
 * a squat flag.
 */
#include "items/ItemTorch.h"

#include "base/Log.h"
#include "data/HeroineMode.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MemPoolFactory.h"
#include "items/WeaponTorch.h"

namespace {

void RegisterTorch() {
    InstanceGenerator::Register<ItemTorch>(u"ItemTorch");
}

const InstanceGenerator::Registrar registrar(&RegisterTorch);

} // namespace

void ItemTorch::CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t, int32_t angle) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools || !user) {
        LogError(u"ItemTorch::CreateRangedAttack  no pools or no thrower: nothing thrown");
        return;
    }
    RefObj<WeaponTorch> torch = pools->New<WeaponTorch>();
    const Mover& body = HeroineMover(*user);
    // The direction comes from the same body the torch is then attached to.
    torch.Get()->SetDirection(body.GetDirection());
    // From her right hand whatever part is asked for.
    torch.Get()->AttachToPart(body, SpritePart::kRhand, false, false, false);
    const ItemBase* owner = GetOwner();
    // Without an owning item the power is 0. The squat flag is true only while her action mode is
    // a squat attack.
    torch.Get()->Launch(angle, owner ? ItemPowerOf(*owner) : 0,
                        HeroineActionMode(*user) == HeroineMode::kSquatAttack);
    out = torch.CopyAsBase<WeaponBase>();
}
