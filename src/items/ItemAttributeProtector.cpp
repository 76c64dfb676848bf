/*
 * Registers two worn protectors by class name. Each is an ItemAttributeProtector holding a mask of
 * element bits, and OnProtectorDefend scales the damage to 0.66 when the attacker's attribute
 * shares a bit with it. The brick senbei also starts a player event when obtained.
 */
#include "items/ItemAttributeProtector.h"

#include "data/ScriptUses.h"
#include "framework/Mover.h"
#include "items/ItemEffects.h"

namespace {

constexpr double kFactor = 0.66;
constexpr char16_t kStoryKey[] = u"グローリアのイベント実行表";
constexpr char16_t kStoryLabel[] = u"*レンガ煎餅イベント";
const ScriptUses kFound(kStoryKey, kStoryLabel, ScriptUse::kPlayer);
constexpr int32_t kEveryElement = ItemEffects::kFire | ItemEffects::kWater | ItemEffects::kThunder |
                                  ItemEffects::kWood | ItemEffects::kLight | ItemEffects::kDark;
// Every element but fire and water.
constexpr int32_t kSenbeiElements =
    ItemEffects::kThunder | ItemEffects::kWood | ItemEffects::kLight | ItemEffects::kDark;

void RegisterProtectors() {
    InstanceGenerator::Register<ItemRainbowBangle>(u"ItemRainbowBangle");
    InstanceGenerator::Register<ItemBrickSenbei>(u"ItemBrickSenbei");
}

const InstanceGenerator::Registrar registrar(&RegisterProtectors);

} // namespace

void ItemAttributeProtector::OnProtectorDefend(Mover* attacker, Heroine* /*defender*/,
                                               int32_t damage, int32_t* result) {
    // A null result or attacker leaves the result untouched.
    if (result && attacker && (attacker->GetAttribute() & mask_) != 0) {
        *result = ItemEffects::Scale(damage, kFactor);
    }
}

ItemRainbowBangle::ItemRainbowBangle() : ItemAttributeProtector(kEveryElement) {}

ItemBrickSenbei::ItemBrickSenbei() : ItemAttributeProtector(kSenbeiElements) {}

void ItemBrickSenbei::OnObtained() {
    // Without Gloria in the party, obtaining it starts no event.
    if (ItemEffects::PartyHasMember(u"Gloria")) {
        ItemEffects::StartPlayerEvent(kStoryKey, kStoryLabel);
    }
}
