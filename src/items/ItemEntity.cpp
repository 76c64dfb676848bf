/*
 * Implements the map item. The constructor picks the "item" sprite character, the Nothing pickup
 * flag and whether the player's rod attracts the item. Update animates by state; an airborne item
 * falls under gravity until CastToSolid finds ground, and a landed or pickable-in-air item asks
 * the hit checker each frame for contact with the player's groups. A touch while she stands or
 * moves calls HeroineAddItem, which answers through OnAdded (the item leaves the map, a message
 * shows, a flag is set and OnObtained runs) or OnRefused (the item is thrown up again). DropItemAt
 * builds such an entity from an owned item.
 */
#include "items/ItemEntity.h"

#include "base/Log.h"
#include "base/RefObjCleaner.h"
#include "data/GameFlagDef.h"
#include "data/HeroineMode.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "items/ItemBase.h"
#include "items/ItemDefinition.h"
#include "ui/MessageWindow.h"

#include <optional>

namespace {

// Heroine and HeroineDammage: the player, hurt or not.
constexpr int32_t kPlayerGroups = 1 | 2;
// Landed items move this fraction of the way to the heroine each frame while attracted.
constexpr double kAttraction = 10.0;

// Shape-bitmap codes 1 to 4 count as solid for the ceiling check; 0 and any code above 4 do not.
bool IsSolidCode(uint8_t code) {
    return code >= 1 && code <= 4;
}

} // namespace

ItemEntity::ItemEntity() {
    SetCharacter(FindSpriteCharacter(u"item"));
    // While the flag stays Nothing, OnAdded writes no game flag.
    pickUpFlag_ = NothingFlagId();
    attracted_ = PlayerHeroine && HeroineHasRod(*PlayerHeroine);
}

ItemEntity::~ItemEntity() = default;

int32_t ItemEntity::NothingFlagId() {
    return FlagInfo::GetSceneFlagID(u"Nothing");
}

ItemBase* ItemEntity::GetSource() const {
    // Returns the pointer only while RefObjCleaner still reports sourceId_ alive, so callers get
    // null rather than a pointer to a destroyed owned item.
    return source_ && RefObjCleaner::IsAlive(sourceId_) ? source_ : nullptr;
}

void ItemEntity::SetSource(ItemBase* item, RefObjId id) {
    source_ = item;
    sourceId_ = id;
}

void ItemEntity::Update() {
    if (state_ == kAirborne) {
        AnimateAirborne(firstFrame_);
        firstFrame_ = false;
        // The airborne animation can take the entity off the map, as a subclass may; a removed
        // entity must not fall.
        if (IsRemoved()) {
            return;
        }
        Fall();
    } else {
        AnimateLanded(firstFrame_);
        firstFrame_ = false;
    }
    // A coin at the end of its life has left the map.
    if (!IsRemoved() && (state_ == kLanded || pickableInAir_)) {
        RequestPickUpCheck();
    }
}

void ItemEntity::Fall() {
    // A wall beside the item zeroes the horizontal speed before the vertical move is tested.
    if (IsBlockedHorizontally(speedX_, false)) {
        speedX_ = 0.0;
    }
    const ChipShapeBitmap* bitmap = GetChipShapeBitmap();
    // Chip code at the point the item would reach this frame; with no bitmap this is 0, which is
    // never solid.
    const uint8_t ahead = bitmap ? bitmap->At(GetX() + speedX_, GetY() + speedY_) : 0;
    double landX = GetX();
    double landY = GetY();
    if (speedY_ < 0 && IsSolidCode(ahead)) {
        // Rising into a ceiling: one frame's move back, speeds kept, no gravity this frame.
        SetX(GetX() - speedX_);
        SetY(GetY() - speedY_);
    } else if (CastToSolid(speedX_, speedY_, landX, landY)) {
        SetX(landX);
        SetY(landY);
        state_ = kLanded;
        firstFrame_ = true;
    } else {
        SetX(GetX() + speedX_);
        SetY(GetY() + speedY_);
        // Gravity is added after the move, so with kPopSpeed -8 the item rises on 11 frames (-8,
        // -7.25, …, -0.5) before its speed turns positive.
        speedY_ += kGravity;
    }
}

void ItemEntity::RequestPickUpCheck() {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, kPlayerGroups, true,
                                 std::nullopt, std::nullopt, 1.0, {});
    }
}

void ItemEntity::AnimateAirborne(bool) {
    SetImage(definition_ ? definition_->imageName : std::u16string(), 0);
}

void ItemEntity::AnimateLanded(bool firstFrame) {
    AnimateAirborne(firstFrame);
    // Items marked invalidRod, and any item while there is no player, stay where they lie.
    if (attracted_ && definition_ && !definition_->invalidRod && PlayerHeroine) {
        double x = 0.0, y = 0.0;
        GetHeroinePosition(*PlayerHeroine, x, y);
        // Each frame closes a tenth of the remaining gap: 100 px away becomes 90, then 81, so the
        // item nears her without overshooting.
        SetX(GetX() + (x - GetX()) / kAttraction);
        SetY(GetY() + (y - GetY()) / kAttraction);
    }
}

void ItemEntity::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>&,
                       RefObj<SendValue>) {
    if (sprites.empty()) {
        return;
    }
    // Only the first touching sprite is considered.
    Heroine* heroine = SpriteAsHeroine(sprites.front());
    if (!heroine) {
        return;
    }
    const int32_t mode = HeroineActionMode(*heroine);
    // In any other mode the item stays on the map, and the check repeats next frame.
    if (mode == HeroineMode::kStand || mode == HeroineMode::kMove) {
        PickUp(heroine);
    }
}

void ItemEntity::PickUp(Heroine*) {
    // An entity already taken off the map is not offered to the bag again.
    if (!PlayerHeroine || IsRemoved()) {
        return;
    }
    if (!definition_) {
        LogError(u"ItemEntity::PickUp  an item on the map without a definition is not taken");
        return;
    }
    // The static callbacks receive this entity back as their context.
    HeroineAddItem(*PlayerHeroine, &ItemEntity::OnAdded, &ItemEntity::OnRefused, this,
                   MakeOwnedItem(definition_->id));
}

void ItemEntity::OnAdded(void* context) {
    auto* self = static_cast<ItemEntity*>(context);
    self->LeaveMap();
    PlaySoundOnce(SETable.Get(u"get_item"));
    ShowMessage(self->definition_->name + u"\nを手に入れた。");
    // Neither the Nothing flag nor an id outside GameFlags is written; any other flag becomes 1.
    if (self->pickUpFlag_ != NothingFlagId() && self->pickUpFlag_ >= 0 &&
        static_cast<size_t>(self->pickUpFlag_) < GameFlags.Size()) {
        GameFlags[static_cast<size_t>(self->pickUpFlag_)] = 1;
    }
    if (ItemExtensionProc* behaviour = self->behaviour_.Get()) {
        behaviour->OnObtained();
    }
}

void ItemEntity::OnRefused(void* context) {
    auto* self = static_cast<ItemEntity*>(context);
    const int32_t mode = PlayerHeroine ? HeroineActionMode(*PlayerHeroine) : HeroineMode::kStand;
    // Downed or game over: a refused item does not bounce while she is down.
    if (mode >= HeroineMode::kHp0Down1 && mode <= HeroineMode::kGameOver) {
        return;
    }
    // The bag is full: the item jumps up and cannot be touched until it lands again.
    self->state_ = kAirborne;
    self->firstFrame_ = true;
    self->speedY_ = kPopSpeed;
    ShowMessage(u"持ち物がいっぱいです。");
    // Attraction is switched off, so once landed the item is not pulled back into her.
    self->attracted_ = false;
}

void ItemEntity::LeaveMap() {
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(this);
    }
}

void ItemEntity::ShowMessage(const std::u16string& text) {
    MessageWindow* window = CurrentMessageWindow.Get();
    if (!window) {
        LogError(u"ItemEntity  the scene has no message window for \"%s\"", text.c_str());
        return;
    }
    window->SetText(text);
    window->Open();
}

void DropItemAt(const RefObj<ItemBase>& item, double x, double y, int32_t flagId,
                RefObj<ItemEntity>* out) {
    ItemBase* owned = item.Get();
    MapBase* map = CurrentMap.Get();
    if (!owned || !map) {
        LogError(u"DropItemAt  no item or no map: nothing is dropped");
        return;
    }
    RefObj<ItemEntity> entity;
    // The owned item chooses the entity class; an empty result drops nothing.
    owned->CreateDroppedEntity(entity);
    ItemEntity* e = entity.Get();
    if (!e) {
        return;
    }
    // Held by id: the owned item may go before the entity does.
    e->SetSource(owned, item.GetId());
    e->SetX(x);
    e->SetY(y);
    e->SetPickUpFlag(flagId);
    e->SetDefinition(owned->GetDefinition());
    e->SetIcon(owned->GetIconHandle());
    e->SetBehaviour(owned->GetBehaviour());
    // The entity joins the map only after every field has been set.
    map->AddSprite(entity.CopyAsBase<Sprite>());
    if (out) {
        *out = entity;
    }
}

namespace CommonUse {

void DropItem(const Mover& mover, const RefObj<ItemBase>& item, RefObj<ItemEntity>* out) {
    // Drops at the mover's position with no pickup flag.
    DropItemAt(item, mover.GetX(), mover.GetY(), ItemEntity::NothingFlagId(), out);
}

} // namespace CommonUse
