/*
 * Static helpers that items call to act on the world: they start a script event on the player's
 * scripted sprite, write a game flag found by its scene name, read a sprite's attribute, search
 * the party by class name and scale an integer. A failed lookup is logged and changes no state.
 */
#include "items/ItemEffects.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

void ItemEffects::StartPlayerEvent(const std::u16string& key, const std::u16string& label) {
    Heroine* player = PlayerHeroine;
    // A player whose sprite is not a scripted mover counts as no player and is logged the same
    // way.
    TFCommandMoverCommon* scripted = player ? AsScripted(&HeroineSprite(*player)) : nullptr;
    if (!scripted) {
        LogError(u"ItemEffects::StartPlayerEvent no player for %s %s", key.c_str(), label.c_str());
        return;
    }
    scripted->StartEvent(key, label);
}

void ItemEffects::SetSpecificFlag(const std::u16string& name, int16_t value) {
    const int32_t id = FlagInfo::GetSceneFlagID(name);
    // Rejects both a negative id from the name lookup and an id past the end of the flag array.
    if (id < 0 || static_cast<size_t>(id) >= GameFlags.Size()) {
        LogError(u"ItemEffects::SetSpecificFlag no flag %s", name.c_str());
        return;
    }
    GameFlags[static_cast<size_t>(id)] = value;
}

int32_t ItemEffects::AttributeOf(Sprite* sprite) {
    const auto* mover = dynamic_cast<const Mover*>(sprite);
    return mover ? mover->GetAttribute() : 0;
}

bool ItemEffects::PartyHasMember(const std::u16string& className) {
    for (const RefObj<Heroine>& member : PartyList) {
        // Empty party slots are skipped rather than dereferenced.
        if (const Heroine* heroine = member.Get();
            heroine && HeroineClassName(*heroine) == className) {
            return true;
        }
    }
    return false;
}

int32_t ItemEffects::Scale(int32_t value, double factor) {
    // The product is computed in double and ClampToInt32 brings it back to int32, so a result past
    // the int32 range does not wrap.
    return ClampToInt32(static_cast<double>(value) * factor);
}
