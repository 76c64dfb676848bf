/*
 * Registers crystal mizuame. Eating it raises the player's experience and level, and obtaining it
 * starts a story event when the party has Krista.
 */
#include "items/ItemCrystalMizuame.h"

#include "base/WideNumber.h"
#include "data/ScriptUses.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "items/ItemEffects.h"

namespace {

// ItemWindowCommandDefClass: Eat.
constexpr int32_t kEat = 4;
constexpr int32_t kExperiencePerLevel = 10;
constexpr char16_t kStoryKey[] = u"クリスタのイベント実行表";
constexpr char16_t kStoryLabel[] = u"*クリスタル水飴イベント";
const ScriptUses kFound(kStoryKey, kStoryLabel, ScriptUse::kPlayer);

void RegisterMizuame() {
    InstanceGenerator::Register<ItemCrystalMizuame>(u"ItemCrystalMizuame");
}

const InstanceGenerator::Registrar registrar(&RegisterMizuame);

} // namespace

void ItemCrystalMizuame::OnCommand(Heroine* /*heroine*/, int32_t command, bool* closeWindow,
                                   AfterCloseAction* /*afterClose*/) {
    if (command != kEat) {
        return;
    }
    if (closeWindow) {
        *closeWindow = true;
    }
    Heroine* player = PlayerHeroine;
    // Without a player the window still closes, but nothing is gained.
    if (!player) {
        return;
    }
    // Multiplied in 64 bits and saturated to int32, so level 7 gives 70 and no level can overflow.
    // HeroineLevelUp runs afterwards.
    HeroineAddExperience(*player,
                         SaturateToInt32(int64_t{kExperiencePerLevel} * HeroineLevel(*player)));
    HeroineLevelUp(*player);
}

void ItemCrystalMizuame::OnObtained() {
    if (ItemEffects::PartyHasMember(u"Krista")) {
        ItemEffects::StartPlayerEvent(kStoryKey, kStoryLabel);
    }
}
