/*
 * A branch that shows one still picture until an attacker accepted by the installed torch-fire
 * test damages it. It then blinks every frame and leaves the map after kBurnFrames updates. It
 * also adds a FrequencyMoverGenerator that calls SpawnFlame with the branch's id. Flames are
 * placed only while the branch can still be found alive on the map by that id.
 */
#include "world/FacilityWoodBrunch.h"

#include "data/AnimationUses.h"
#include "data/SpriteCharacter.h"
#include "framework/FrequencyMoverGenerator.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/FacilityDoorBase.h"
#include "world/SimpleEffect.h"

#include <cmath>

namespace {

const AnimationUses kBranch(u"facilities", {u"木の枝"}, AnimationUses::kTouching);
const AnimationUses kFlame(u"weapon", {u"松明_発火"});
constexpr int32_t kFlamePeriod = 2;

void RegisterBrunch() {
    InstanceGenerator::Register<FacilityWoodBrunch>(u"FacilityWoodBrunch",
                                                    &Facilities::Create<FacilityWoodBrunch>);
}
const InstanceGenerator::Registrar registrar(&RegisterBrunch);

// The live sprite of the map with that id, or null.
const Sprite* FindLive(const MapBase& map, RefObjId id) {
    for (const auto& box : map.GetLiveList()) {
        // A removed sprite that is still listed does not count.
        if (box.id == id && box.sprite && !box.sprite->IsRemoved()) {
            return box.sprite;
        }
    }
    return nullptr;
}

} // namespace

FacilityWoodBrunch::AttackerTest FacilityWoodBrunch::isTorchFire_ = nullptr;

void FacilityWoodBrunch::InstallTorchFireTest(AttackerTest test) {
    isTorchFire_ = test;
}

FacilityWoodBrunch::Fire::Fire() {
    SetCharacter(FindSpriteCharacter(u"weapon"));
}

void FacilityWoodBrunch::Fire::Update() {
    Effects::PlayOnce(*this, u"松明_発火", counter_, 1);
}

FacilityWoodBrunch::FacilityWoodBrunch(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"facilities"));
}

void FacilityWoodBrunch::Update() {
    SetImage(u"木の枝", 0);
    if (burning_ != 1) {
        return;
    }
    // Toggling every frame makes the burning branch blink.
    SetVisible(!IsVisible());
    // burnCounter_ is never reset, so a second touch does not lengthen the burn.
    if (++burnCounter_ == kBurnFrames) {
        Effects::RemoveFromMap(*this);
    }
}

bool FacilityWoodBrunch::OnDammaged(Sprite* attacker, int32_t) {
    if (!attacker || !isTorchFire_ || !isTorchFire_(*attacker)) {
        return true;
    }
    burning_ = 1;
    RefObj<SendValue> value(static_cast<SendValue*>(new SendValEx(GetId())));
    RefObj<FrequencyMoverGenerator> flames(
        new FrequencyMoverGenerator(kFlamePeriod, kBurnFrames, &SpawnFlame, value));
    Effects::AddToMap(flames.CopyAsBase<Sprite>());
    Facilities::PlayEffect(u"fire2");
    return true;
}

void FacilityWoodBrunch::SpawnFlame(RefObj<SendValue> value) {
    const auto* send = dynamic_cast<const SendValEx*>(value.Get());
    const MapBase* map = CurrentMap.Get();
    // No flame appears when the value is not a SendValEx, no map exists or the branch is gone.
    const Sprite* branch = send && map ? FindLive(*map, send->branch) : nullptr;
    if (!branch) {
        return;
    }
    RefObj<Fire> fire(new Fire);
    // Up to 30 pixels either side, truncated to a whole pixel: a branch at x 100 with a draw of 45
    // gives 115.
    fire.Get()->SetX(std::trunc(branch->GetX() - 30 + GetRandomUpTo(60)));
    fire.Get()->SetY(branch->GetY() - GetRandomUpTo(128));
    Effects::AddToMap(fire.CopyAsBase<Sprite>());
}
