/*
 * Builds a plain-text snapshot of the running game by reading global state: the scenario scene,
 * the deepest floor, the player heroine with her meters and items, the non-zero game flags, the
 * live enemies of the current map and the party. Object handles are read only while RefObjCleaner
 * reports a scene has begun. Outside a scene the output holds the scene as "-", the deepest floor,
 * and the set flags by number. Numbers use two fixed decimals and enemy modes a name, so the lines
 * stay the same from run to run for the same state.
 */
#include "GameState.h"

#include "base/RefObjCleaner.h"
#include "base/WideFormat.h"
#include "characters/Heroine.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "enemies/EnemyBase.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "items/ItemBase.h"
#include "scenes/EventScenarioCommon.h"

#include <cstdio>
#include <string_view>

namespace {

// EnemyMode uses an enemy's mode value as an index into this table.
constexpr std::string_view kEnemyModes[] = {"Opening",   "Move",     "Dammage", "Down",    "Dead",
                                            "AfterDead", "DropLoot", "Script",  "Inactive"};

std::string Number(double value) {
    char text[32];
    // Always two decimals, so 12.5 is written "12.50" and 3.14159 "3.14".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string EnemyMode(int32_t mode) {
    // A negative mode or one past the nine names is written as its bare number, for example 12
    // becomes "12".
    return mode >= 0 && mode < static_cast<int32_t>(std::size(kEnemyModes))
               ? std::string(kEnemyModes[mode])
               : std::to_string(mode);
}

} // namespace

std::string DescribeGameState() {
    // Outside a scene's registry (before the first, after the last) the handles cannot be read.
    const bool inScene = RefObjCleaner::IsBegun();
    std::string out = "scene ";
    out +=
        inScene && CurrentScenarioScene ? ToUtf8(CurrentScenarioScene->GetEventClassName()) : "-";
    out += "\ndeepest_floor " + std::to_string(DeepestFloorReached) + "\n";
    // The player lines need both a begun scene and a scenario scene; a null PlayerHeroine skips
    // them and her items.
    if (const Heroine* h = inScene && CurrentScenarioScene ? PlayerHeroine : nullptr) {
        out += "player x " + Number(h->GetX()) + " y " + Number(h->GetY()) + " direction " +
               std::to_string(h->GetDirection()) + " hp " + Number(h->GetHitPoints()) + " level " +
               std::to_string(h->GetLevel()) + " mode " + std::to_string(h->GetActionMode()) + "\n";
        // What a long route has to keep up: coins, the four meters, and what she carries.
        out += "purse coins " + std::to_string(h->GetCoins()) + " water " + Number(h->GetWater()) +
               " food " + Number(h->GetFood()) + " bladder " + Number(h->GetBladder()) + " bowel " +
               Number(h->GetBowel()) + " experience " + std::to_string(h->GetExperience()) + "\n";
        for (const RefObj<ItemBase>& item : h->GetItemList()) {
            // An item is marked equipped by pointer identity with her weapon or protector, so at
            // most two items carry the mark.
            out += "item " + ToUtf8(item.Get()->GetId()) +
                   (item.Get() == h->GetWeapon() || item.Get() == h->GetProtector() ? " equipped"
                                                                                    : "") +
                   "\n";
        }
    }
    // Flag names are looked up only inside a scene; otherwise, or for an id past the definition's
    // entries, the flag is named by number, such as "#37".
    const GameFlagDef* names = inScene ? CommonUse::GetGameFlagDef() : nullptr;
    for (size_t id = 0; id < kFlagCount; ++id) {
        // Zero flags are skipped, so only set flags appear.
        if (GameFlags[id] == 0) {
            continue;
        }
        const std::string name = names && id < names->Entries().size()
                                     ? ToUtf8(names->Entries()[id].flagName)
                                     : std::string("#").append(std::to_string(id));
        out += "flag " + name + " " + std::to_string(GameFlags[id]) + "\n";
    }
    if (const MapBase* map = inScene ? CurrentMap.Get() : nullptr) {
        for (const SpriteBox& box : map->GetLiveList()) {
            // The live list holds other sprites too; anything that is not an enemy, or is an enemy
            // already removed, is left out.
            const auto* enemy = dynamic_cast<const EnemyBase*>(box.handle.Get());
            if (!enemy || enemy->IsRemoved()) {
                continue;
            }
            out += "enemy " + ToUtf8(InstanceGenerator::GetClassName(*enemy)) + " x " +
                   Number(enemy->GetX()) + " y " + Number(enemy->GetY()) + " mode " +
                   EnemyMode(enemy->GetMode()) + " hp " + Number(enemy->GetHp()) + "\n";
        }
    }
    // The party in line order, the player first.
    for (const RefObj<Heroine>& handle : PartyList) {
        // Outside a scene no party handle is read, and a handle that gives null writes no line.
        const Heroine* h = inScene ? handle.Get() : nullptr;
        if (h) {
            out += "party " + ToUtf8(InstanceGenerator::GetClassName(*h)) + " x " +
                   Number(h->GetX()) + " y " + Number(h->GetY()) + " mode " +
                   std::to_string(h->GetActionMode()) + "\n";
        }
    }
    return out;
}
