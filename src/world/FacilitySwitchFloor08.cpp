/*
 * A floor switch that shows one still picture and reacts only to damage from an attacker that the
 * installed weapon test accepts. It then plays a sound, lowers the first ShieldingBlockFloor8 the
 * current map reports and sets that block's switch flag.
 */
#include "world/FacilitySwitchFloor08.h"

#include "data/AnimationUses.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "world/FacilityDoorBase.h"
#include "world/ShieldingBlockFloor8.h"

#include <typeinfo>
#include <vector>

namespace {

const AnimationUses kAnimations(u"facilities", {u"地下8階のスイッチ"}, AnimationUses::kTouching);

void RegisterSwitch() {
    InstanceGenerator::Register<FacilitySwitchFloor08>(u"FacilitySwitchFloor08",
                                                       &Facilities::Create<FacilitySwitchFloor08>);
}
const InstanceGenerator::Registrar registrar(&RegisterSwitch);

} // namespace

// Null until InstallWeaponTest is called, and until then OnDammaged ignores every attacker.
FacilitySwitchFloor08::AttackerTest FacilitySwitchFloor08::isWeapon_ = nullptr;

void FacilitySwitchFloor08::InstallWeaponTest(AttackerTest test) {
    isWeapon_ = test;
}

FacilitySwitchFloor08::FacilitySwitchFloor08(const RefObj<SendValue>&) {
    SetCharacter(FindSpriteCharacter(u"facilities"));
}

void FacilitySwitchFloor08::Update() {
    SetImage(u"地下8階のスイッチ", 0);
}

bool FacilitySwitchFloor08::OnDammaged(Sprite* attacker, int32_t) {
    if (!attacker || !isWeapon_ || !isWeapon_(*attacker)) {
        return true;
    }
    // The sound plays even when no map or no wall is found.
    Facilities::PlayEffect(u"switch_on");
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return true;
    }
    std::vector<Sprite*> walls;
    map->CollectSpritesByType(walls, typeid(ShieldingBlockFloor8), false, true);
    if (!walls.empty()) {
        static_cast<ShieldingBlockFloor8*>(walls.front())->Lower();
        const int32_t id = FlagInfo::getFlagID(ShieldingBlockFloor8::kSwitchPushedFlag);
        // A negative id becomes a huge size_t here, so this one test rejects both unknown and
        // out-of-range flags.
        if (static_cast<size_t>(id) < GameFlags.Size()) {
            GameFlags[static_cast<size_t>(id)] = 1;
        }
    }
    return true;
}
