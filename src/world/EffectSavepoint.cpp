/*
 * A generator-made save point. Every frame outside the ending it adds a pooled light near itself,
 * and on the first such frame one ValidSaveArea beside it. Each area asks the hit checker every
 * frame for contact with the player groups. OnHit then sets the diary's commands to Save and Load
 * while the player touches the area, or to Load only. The areas of a map know each other, so an
 * area that misses keeps off the mask when another one was touched.
 */
#include "world/EffectSavepoint.h"

#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <optional>
#include <typeinfo>

namespace {

const AnimationUses kLights(u"effect", {u"セーブポイント"});
const AnimationUses kArea(u"effect", {u"セーブ可能領域"}, AnimationUses::kTouching);
// SpecificGameFlagDefClass value of "Ending".
constexpr int32_t kEnding = 1;
constexpr int32_t kMoverGroup = 8;
// Heroine and HeroineDammage: the player, hurt or not.
constexpr int32_t kPlayerGroups = 1 | 2;
constexpr double kAreaOffsetX = 8.0;

void RegisterSavepoint() {
    InstanceGenerator::Register<EffectSavepoint>(u"EffectSavepoint");
}
const InstanceGenerator::Registrar registrar(&RegisterSavepoint);

} // namespace

EffectSavepoint::SavepointLight::SavepointLight() {
    SetCharacter(FindSpriteCharacter(u"effect"));
}

void EffectSavepoint::SavepointLight::Update() {
    Effects::PlayOnce(*this, u"セーブポイント", counter_, 1);
}

void EffectSavepoint::Update() {
    // Once the Ending flag is on, no area is made and no more lights appear.
    if (IsFlagOn(GameFlags, FlagInfo::getFlagID(kEnding))) {
        return;
    }
    if (!area_) {
        RefObj<ValidSaveArea> area(new ValidSaveArea);
        // area_ is set before the area goes to the map, so later frames skip this block even
        // though only the map holds the owning reference.
        area_ = area.Get();
        area_->SetX(GetX() + kAreaOffsetX);
        area_->SetY(GetY());
        area_->SetZ(GetZ());
        Effects::AddToMap(area.CopyAsBase<Sprite>());
    }
    RefObj<SavepointLight> light = Effects::TakeFromPool<SavepointLight>();
    if (SavepointLight* l = light.Get()) {
        // Lights scatter from about 8 pixels left to 24 right of the point and up to 8 above, with
        // alpha from 150 to about 250.
        l->SetX(GetX() + GetRandomUpTo(32) - 8);
        l->SetY(GetY() - GetRandomUpTo(8));
        l->SetZ(GetZ());
        l->SetAlpha(static_cast<uint8_t>(150 + GetRandomUpTo(100)));
        Effects::AddToMap(light.CopyAsBase<Sprite>());
    }
}

EffectSavepoint::ValidSaveArea::ValidSaveArea() {
    SetCharacter(FindSpriteCharacter(u"effect"));
}

void EffectSavepoint::ValidSaveArea::Update() {
    // The diary is looked up again every frame until the player owns one.
    if (!diary_ && PlayerHeroine) {
        diary_ = FindOwnedItemDefinition(*PlayerHeroine, u"ItemDiary");
    }
    MapBase* map = CurrentMap.Get();
    // Gathered on the first update that finds a map, from group-8 sprites whose exact type is
    // ValidSaveArea, and kept from then on.
    if (areas_.empty() && map) {
        std::vector<Sprite*> sprites;
        map->CollectSpritesByGroup(sprites, kMoverGroup, true);
        for (Sprite* sprite : sprites) {
            if (typeid(*sprite) == typeid(ValidSaveArea)) {
                areas_.push_back({static_cast<const ValidSaveArea*>(sprite), sprite->GetId()});
            }
        }
    }
    SetImage(u"セーブ可能領域", 0);
    SetVisible(false);
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, kPlayerGroups, true,
                                 std::nullopt, std::nullopt, 1.0, {});
    }
    // Cleared after the request, so touched_ reflects only what OnHit sets after this update.
    touched_ = false;
}

void EffectSavepoint::ValidSaveArea::OnHit(const std::vector<Sprite*>& sprites,
                                           const std::vector<HitInfo>&, RefObj<SendValue> payload) {
    payload.Release();
    MapBase* map = CurrentMap.Get();
    // If another area still on the map was touched, that area has already set Save and Load, and
    // this area's miss must not turn the mask back to Load.
    for (const KnownArea& known : areas_) {
        if (known.area != this && map && map->ContainsSprite(known.id, true) &&
            known.area->touched_) {
            return;
        }
    }
    if (!diary_) {
        return;
    }
    // No sprites means the player is outside this area: Load only (64). Otherwise it sets Save and
    // Load (96) and marks this area touched for the others.
    if (sprites.empty()) {
        SetItemCommandMask(*diary_, kLoad);
    } else {
        SetItemCommandMask(*diary_, kSaveAndLoad);
        touched_ = true;
    }
}
