#include "items/ItemAttributeProtector.h"

#include "framework/Mover.h"
#include "items/ItemEffects.h"

namespace {

constexpr double kFactor = 0.66;
constexpr int32_t kEveryElement = ItemEffects::kFire | ItemEffects::kWater | ItemEffects::kThunder |
                                  ItemEffects::kWood | ItemEffects::kLight | ItemEffects::kDark;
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
    if (result && attacker && (attacker->GetAttribute() & mask_) != 0) {
        *result = ItemEffects::Scale(damage, kFactor);
    }
}

ItemRainbowBangle::ItemRainbowBangle() : ItemAttributeProtector(kEveryElement) {}

ItemBrickSenbei::ItemBrickSenbei() : ItemAttributeProtector(kSenbeiElements) {}

void ItemBrickSenbei::OnObtained() {
    if (ItemEffects::PartyHasMember(u"Gloria")) {
        ItemEffects::StartPlayerEvent(u"グローリアのイベント実行表", u"*レンガ煎餅イベント");
    }
}
