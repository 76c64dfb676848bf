/*
 * Registers Mushroom with the instance generator and grows it from scale 0 by 0.01 each frame.
 * Once it is full size, it asks the hit checker each frame to test it against the heroine's group.
 * On a touch while she stands or walks, it asks her to add ItemMushroom. Only when she accepts
 * does OnAdded remove it, show the found message, play "get_item" and start the found event.
 */
#include "items/Mushroom.h"

#include "data/AnimationUses.h"
#include "data/HeroineMode.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "items/ItemBase.h"
#include "items/ItemEffects.h"
#include "items/ItemEntity.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char16_t kPicture[] = u"アイテム_ダンジョン茸";
const AnimationUses kAnimations(u"item", {kPicture});
const ScriptUses kFound(Mushroom::kScript, Mushroom::kFoundLabel, ScriptUse::kPlayer);

void RegisterMushroom() {
    InstanceGenerator::Register<Mushroom>(u"Mushroom");
}

const InstanceGenerator::Registrar registrar(&RegisterMushroom);

} // namespace

Mushroom::Mushroom() {
    SetCharacter(FindSpriteCharacter(u"item"));
    SetScale(0.0);
}

void Mushroom::Update() {
    SetImage(kPicture, 0);
    // It grows for about 100 frames and cannot be taken meanwhile.
    if (GetScale() < 1.0) {
        // The min keeps the scale from going past 1.0, because a hundred additions of 0.01 need
        // not land on exactly 1.0.
        SetScale(std::min(GetScale() + kGrowth, 1.0));
        return;
    }
    SetScale(1.0);
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        // Only the player's own group touches it.
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kHeroine,
                                 true, std::nullopt, std::nullopt, 1.0, {});
    }
}

void Mushroom::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                     RefObj<SendValue>) {
    // A mushroom that is already removed gives nothing, so a touch reported after it was taken
    // cannot add a second one.
    if (sprites.empty() || !PlayerHeroine || IsRemoved()) {
        return;
    }
    const int32_t mode = HeroineActionMode(*PlayerHeroine);
    if (mode != HeroineMode::kStand && mode != HeroineMode::kMove) {
        return;
    }
    // Passes itself as the context. The callbacks receive it later, which is why OnAdded casts it
    // back to Mushroom.
    HeroineAddItem(*PlayerHeroine, &Mushroom::OnAdded, &Mushroom::OnRefused, this,
                   MakeOwnedItem(kItemId));
}

void Mushroom::OnAdded(void* context) {
    auto* self = static_cast<Mushroom*>(context);
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(self);
    }
    ItemEntity::ShowMessage(u"ダンジョン茸を見つけた。");
    PlaySoundOnce(SETable.Get(u"get_item"));
    ItemEffects::StartPlayerEvent(kScript, kFoundLabel);
}
