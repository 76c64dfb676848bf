/*
 * Make builds one pooled IndependenceHitarea for each listed part, attaches it to the owner,
 * places it at the owner's position, adds it to the current map and keeps a raw pointer in areas_.
 * SetEnabled switches requesting on every kept area, and Release switches them off, removes them
 * from the map and forgets them.
 */
#include "enemies/HitAreaRig.h"

#include "base/Log.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/MemPoolFactory.h"

bool HitAreaRig::Make(Sprite& owner, std::initializer_list<int32_t> parts, int32_t targetMask,
                      IndependenceHitarea::HitCallback hit) {
    // Set before the checks, so IsMade reports true even when Make returned false.
    made_ = true;
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    MapBase* map = CurrentMap.Get();
    if (!pools || !map) {
        LogError(u"HitAreaRig::Make  no pools or no map: the weapon cannot hit");
        return false;
    }
    for (int32_t part : parts) {
        RefObj<IndependenceHitarea> area = pools->New<IndependenceHitarea>();
        IndependenceHitarea* a = area.Get();
        a->SetX(owner.GetX());
        a->SetY(owner.GetY());
        a->SetZ(owner.GetZ());
        a->Attach(&owner, part, targetMask, hit, nullptr);
        a->SetFirstOnly(1);
        // New areas take the current switch, so an earlier SetEnabled(true) carries over to them.
        a->SetRequesting(enabled_);
        map->AddSprite(area.CopyAsBase<Sprite>());
        areas_.push_back(a);
    }
    return true;
}

void HitAreaRig::SetEnabled(bool on) {
    enabled_ = on;
    for (IndependenceHitarea* area : areas_) {
        area->SetRequesting(on);
    }
}

void HitAreaRig::Release() {
    SetEnabled(false);
    if (MapBase* map = CurrentMap.Get()) {
        for (IndependenceHitarea* area : areas_) {
            // Without a current map the areas are only disabled and forgotten, not removed.
            map->RemoveSprite(area);
        }
    }
    // A later Make appends to an empty list again.
    areas_.clear();
}
