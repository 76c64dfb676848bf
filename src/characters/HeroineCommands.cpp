// The heroine's own script commands: doors, shops, her needs and recovery, placing a heroine on
// a named chip, the camera, the scene skip, and "#exit", which ends her event.
#include "base/Log.h"
#include "characters/Heroine.h"
#include "characters/HeroineInput.h"
#include "data/GameFlagDef.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MapData.h"
#include "framework/SceneChange.h"
#include "ui/ShopWindow.h"
#include "world/FacilityDoorBase.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <string_view>
#include <vector>

namespace {

// The sprite group OperateDoor searches for a door overlapping the heroine.
constexpr int32_t kFacilityGroup = 32;

// Looks the name up in SpecificGameFlagDef, turns the result into a flag ID and returns a
// reference into GameFlags, so callers read and write the flag in place.
short& SpecificFlag(const char16_t* name) {
    return GameFlags[static_cast<size_t>(
        FlagInfo::getFlagID(SpecificGameFlagDef.GetValue(name, 0)))];
}

const std::u16string& Text(ParamMap& arguments, const std::u16string& name,
                           const std::u16string& defaultText = u"") {
    return GetParamOrDefault(arguments, name, defaultText).GetString();
}

// The named heroine of the map, or self when the name is empty; null when she is not there.
Heroine* TargetHeroine(Heroine& self, const std::u16string& className) {
    // An empty class name means the heroine running the script.
    if (className.empty()) {
        return &self;
    }
    return dynamic_cast<Heroine*>(AsSprite(FindSpriteByClassName(className)));
}

void OperateDoor(Heroine& heroine, void (FacilityDoorBase::*operation)()) {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    // Only the first overlapping sprite is tried; if it is not a FacilityDoorBase nothing happens,
    // and the door sound plays only when a door was operated.
    std::vector<Sprite*> found;
    HitChecker::FindOverlapping(&heroine, *map, kFacilityGroup, true, found, nullptr, std::nullopt,
                                1.0);
    auto* door = found.empty() ? nullptr : dynamic_cast<FacilityDoorBase*>(found.front());
    if (door) {
        (door->*operation)();
        Facilities::PlayEffect(u"open_wood_door1");
    }
}

// Wraps the weapon shop so that it has the same signature as the other openers in kShops.
ShopWindow* OpenWeaponShop(Heroine* heroine) {
    return OpenShopWindow(u"武器・防具屋", heroine, ShopWindow::kWeaponShop);
}

// "#increase_pee_value" and "#increase_poo_value": the value in thousandths onto the flag,
// held inside the flag's 16 bits.
void IncreaseNeedFlag(ParamMap& arguments, const char16_t* flagName) {
    short& flag = SpecificFlag(flagName);
    // A flag already at 10000 or more is left as it is.
    if (flag >= 10000) {
        return;
    }
    // For example, value 0.5 on a flag of 200 gives 500 + 200 = 700.
    const double value = GetParamOrDefault(arguments, u"value", u"0").GetDouble() * 1000.0 + flag;
    if (std::isnan(value)) {
        LogError(u"Heroine %s: the value is not a number; the flag stays", flagName);
        return;
    }
    // The sum is truncated toward zero and clamped to the short range, so value 40 on a flag of
    // 9000 (49000) stores 32767.
    flag = static_cast<short>(std::clamp(std::trunc(value),
                                         static_cast<double>(std::numeric_limits<short>::min()),
                                         static_cast<double>(std::numeric_limits<short>::max())));
}

void Recover(Heroine& heroine, ParamMap& arguments, void (Heroine::*add)(double),
             void (Heroine::*addRatio)(double)) {
    const double value = GetParamOrDefault(arguments, u"value", u"0").GetDouble();
    // A nonzero value is added as an amount; only a value of 0 falls through to "percentage",
    // which goes to the ratio adder.
    if (value != 0.0) {
        (heroine.*add)(value);
    } else {
        (heroine.*addRatio)(GetParamOrDefault(arguments, u"percentage", u"0").GetDouble());
    }
}

// ---- the commands; each returns false when it leaves the statement to the interpreter ----

bool DoorOpen(Heroine& heroine, ParamMap&) {
    OperateDoor(heroine, &FacilityDoorBase::Open);
    return true;
}

bool DoorClose(Heroine& heroine, ParamMap&) {
    OperateDoor(heroine, &FacilityDoorBase::Close);
    return true;
}

bool ShowShopWindow(Heroine& heroine, ParamMap& arguments) {
    static constexpr std::pair<std::u16string_view, ShopWindow* (*)(Heroine*)> kShops[] = {
        {u"weapon", &OpenWeaponShop},
        {u"item", &OpenGeneralStore},
        {u"food", &OpenFoodStore},
        {u"inn", &OpenInn}};
    const std::u16string& type = Text(arguments, u"type");
    // Every entry whose name matches opens its shop; an unknown type opens nothing, but the
    // command still counts as done.
    for (const auto& [name, open] : kShops) {
        if (type == name) {
            open(&heroine);
        }
    }
    return true;
}

bool Exit(Heroine& heroine, ParamMap& arguments) {
    // A missing or unknown "next_action_mode" uses kStand, the fallback handed to the lookup.
    const int32_t mode = HeroineActionModeDef.GetValue(
        Text(arguments, u"next_action_mode", u"Stand"), Heroine::kStand);
    heroine.ExitEvent(mode,
                      GetParamOrDefault(arguments, u"set_is_first_action", u"1").GetInt() == 1);
    return true;
}

bool ResetPee(Heroine& heroine, ParamMap&) {
    heroine.ResetPee();
    // Emptying the bladder also clears the increase flag that "#increase_pee_value" accumulates.
    SpecificFlag(u"PeeValueIncrease") = 0;
    return true;
}

bool ResetPoo(Heroine& heroine, ParamMap&) {
    heroine.ResetPoo();
    SpecificFlag(u"PooValueIncrease") = 0;
    return true;
}

bool PartyMemberResetPeePoo(Heroine&, ParamMap& arguments) {
    // Acts only on the named member, not on the heroine running the script; a missing name or a
    // sprite that is not a Heroine does nothing.
    if (auto* member = dynamic_cast<Heroine*>(
            AsSprite(FindSpriteByClassName(Text(arguments, u"target_class_name"))))) {
        member->ResetPee();
        member->ResetPoo();
    }
    return true;
}

bool RecoveryHp(Heroine& heroine, ParamMap& arguments) {
    Recover(heroine, arguments, &Heroine::AddHp, &Heroine::AddHpRatio);
    return true;
}

bool RecoveryWater(Heroine& heroine, ParamMap& arguments) {
    Recover(heroine, arguments, &Heroine::AddWater, &Heroine::AddWaterRatio);
    return true;
}

bool RecoveryFood(Heroine& heroine, ParamMap& arguments) {
    Recover(heroine, arguments, &Heroine::AddFood, &Heroine::AddFoodRatio);
    return true;
}

bool IncreasePee(Heroine&, ParamMap& arguments) {
    IncreaseNeedFlag(arguments, u"PeeValueIncrease");
    return true;
}

bool IncreasePoo(Heroine&, ParamMap& arguments) {
    IncreaseNeedFlag(arguments, u"PooValueIncrease");
    return true;
}

bool Locate(Heroine& heroine, ParamMap& arguments) {
    MapBase* map = CurrentMap.Get();
    Heroine* target = TargetHeroine(heroine, Text(arguments, u"target_class_name"));
    if (!map || !target) {
        return true;
    }
    std::list<ChipPosition> cells;
    const MapData& data = map->GetMapData();
    data.FindNamedChip(Text(arguments, u"chip_def_name"), cells, false);
    // Only the first matching cell is used. With a chip size of 32 and cell (3, 5), x = 96 and y =
    // 6 * 32 - 1 = 191, the bottom pixel row of that cell.
    if (!cells.empty()) {
        const double chip = data.GetChipSize();
        target->SetX(chip * cells.front().first);
        target->SetY((cells.front().second + 1) * chip - 1.0);
    }
    return true;
}

bool SetCameraTrackingMode(Heroine& heroine, ParamMap& arguments) {
    if (Heroine* target = TargetHeroine(heroine, Text(arguments, u"target_class_name"))) {
        // A value of 1 turns following on; any other value turns it off.
        target->SetCameraFollow(GetParamOrDefault(arguments, u"value", u"0").GetInt() == 1);
    }
    return true;
}

bool SetSceneSkipLabel(Heroine& heroine, ParamMap& arguments) {
    MapBase* map = CurrentMap.Get();
    // While a scene change is pending or there is no map, the statement is left to the
    // interpreter.
    if (SceneChangePending || !map) {
        return false;
    }
    // Earlier checkers are removed first, so at most one skip label is live.
    Heroine::SceneSkipChecker::RemoveAll();
    map->AddSprite(
        RefObj<Sprite>(new Heroine::SceneSkipChecker(&heroine, Text(arguments, u"label"))));
    return true;
}

bool ResetMaxStatus(Heroine&, ParamMap&) {
    // Restores every party member, whichever heroine runs the command.
    for (const RefObj<Heroine>& member : PartyList) {
        if (Heroine* h = member.Get()) {
            h->FullRecovery();
        }
    }
    return true;
}

// What follows a command: the next statement in the same frame, or the end of the frame.
enum class Then { kNext, kStop };

struct PersonalCommand {
    std::u16string_view name;
    bool (*run)(Heroine& heroine, ParamMap& arguments);
    Then then;
};

// With kStop the frame ends after the command; with kNext the following statement runs in the same
// frame.
constexpr PersonalCommand kPersonalCommands[] = {
    {u"#door_open", &DoorOpen, Then::kStop},
    {u"#door_close", &DoorClose, Then::kStop},
    {u"#show_shop_window", &ShowShopWindow, Then::kStop},
    {u"#exit", &Exit, Then::kStop},
    {u"#reset_pee", &ResetPee, Then::kNext},
    {u"#reset_poo", &ResetPoo, Then::kNext},
    {u"#party_member_reset_pee_poo", &PartyMemberResetPeePoo, Then::kNext},
    {u"#recovery_hp", &RecoveryHp, Then::kNext},
    {u"#recovery_water_hangry", &RecoveryWater, Then::kNext},
    {u"#recovery_food_hangry", &RecoveryFood, Then::kNext},
    {u"#increase_pee_value", &IncreasePee, Then::kNext},
    {u"#increase_poo_value", &IncreasePoo, Then::kNext},
    {u"#locate", &Locate, Then::kNext},
    {u"#set_camera_tracking_mode", &SetCameraTrackingMode, Then::kNext},
    {u"#set_scene_skip_label", &SetSceneSkipLabel, Then::kNext},
    {u"#heroine_reset_max_status", &ResetMaxStatus, Then::kNext},
};

} // namespace

bool Heroine::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // A sprite command that ends the frame hands the statement now current to the base set.
    if (TFCommandMoverCommon::DoPersonalCmd(info)) {
        return false;
    }
    // The loop chains commands. For example, "#reset_pee", "#recovery_hp" and "#door_open" all run
    // in one frame, and the call returns true after the door.
    for (;;) {
        const auto found =
            std::find_if(std::begin(kPersonalCommands), std::end(kPersonalCommands),
                         [&info](const PersonalCommand& c) { return info.command == c.name; });
        // An unknown command, or one that declines, leaves the current statement unfetched and
        // returns false.
        if (found == std::end(kPersonalCommands) || !found->run(*this, info.arguments)) {
            return false;
        }
        // The next statement is fetched before the stop check, so a kStop command resumes after
        // itself in the next frame.
        FetchNextCommand();
        if (found->then == Then::kStop) {
            return true;
        }
    }
}

void Heroine::ExitEvent(int32_t mode, bool first) {
    // EndEvent runs first; the Stand it sets is then overwritten by the requested mode, and
    // previousMode_ gets the same value.
    EndEvent();
    actionMode_ = mode;
    previousMode_ = mode;
    firstFrame_ = first;
    // The scene skip applies only to the running event, so its checkers go once the event ends.
    SceneSkipChecker::RemoveAll();
}
