/*
 * Implements the shared weapon entity and the free helpers the heroine's attack step uses.
 * CreateWeaponEntity asks the weapon item's behaviour for a melee or ranged entity, then records
 * the item and the melee flag on it. The entity then moves itself, ends its flight through
 * IsInWall, FlickOffWall or LeaveIfOutOfView, and deals damage through ComputePower when the hit
 * checker calls OnHit. A registrar installs a test that lets the eighth floor's switch turn for
 * any WeaponBase entity.
 */
#include "items/WeaponBase.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/WeaponServices.h"
#include "items/ItemBase.h"
#include "world/EffectHitmark.h"
#include "world/FacilitySwitchFloor08.h"
#include "world/SimpleEffect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kWallFirst = 1;
constexpr int32_t kWallLast = 4;

bool IsWeaponEntity(const Sprite& attacker) {
    return dynamic_cast<const WeaponBase*>(&attacker) != nullptr;
}

// The floor switch of the eighth floor turns for any weapon's entity.
void InstallWeaponTests() {
    FacilitySwitchFloor08::InstallWeaponTest(&IsWeaponEntity);
}

const InstanceGenerator::Registrar registrar(&InstallWeaponTests);

} // namespace

// The user is whoever PlayerHeroine is at construction. SetUser can replace it, and ComputePower
// uses the user set at the moment of the hit.
WeaponBase::WeaponBase() : user_(PlayerHeroine) {
    SetCharacter(FindSpriteCharacter(u"weapon"));
}

WeaponBase::~WeaponBase() = default;

void WeaponBase::SetWeaponItem(ItemBase* item) {
    weaponItem_ = item;
    // The definition is stored apart from the item so it stays available after the item is gone. A
    // null item clears both.
    weaponDefinition_ = item ? item->GetDefinition() : nullptr;
}

bool WeaponBase::IsInWall() {
    int32_t attribute = 0;
    if (const MapBase* map = CurrentMap.Get()) {
        const MapData& data = map->GetMapData();
        const int32_t chip = data.GetChipSize();
        // A map without chips has no cells to stand in.
        if (chip > 0) {
            const MapPoint offset = map->GetViewOffset();
            // The view offset is taken off first, then the pixel position is divided by the chip
            // size: with chip 32 and x minus offset 70, the column is 2. ClampToInt32 keeps very
            // large coordinates within int32 before the division.
            const int32_t column = ClampToInt32(GetX() - offset.x) / chip;
            const int32_t row = ClampToInt32(GetY() - offset.y) / chip;
            attribute = data.GetAttribute(column, row);
        }
    }
    // Only attributes 1 through 4 count as wall. The 0 left when there is no map or no chips, and
    // every other attribute, fall through to the Flicker test.
    if (attribute >= kWallFirst && attribute <= kWallLast) {
        return true;
    }
    return IsBlockedByFlicker(GetX(), GetY());
}

int32_t WeaponBase::ComputePower(Sprite* target) {
    return ComputePowerFor(user_, this, target);
}

int32_t WeaponBase::ComputePowerFor(Heroine* heroine, const Sprite* entity, Sprite* target) {
    if (!heroine) {
        // With no heroine there is neither a weapon nor an attack value, so the damage is 0.
        return 0;
    }
    ItemBase* weapon = HeroineWeapon(*heroine);
    const int32_t base = weapon ? ItemPowerOf(*weapon) : 0;
    // The sum is clamped into the int32 range. For example, weapon power 5 and attack 3 give a
    // starting result of 8 before any hook runs.
    int32_t result = ClampToInt32(base + HeroineAttackValue(*heroine));
    Sprite& user = HeroineSprite(*heroine);
    // The weapon's own hook runs only when there is a target that is not the striking entity
    // itself. It reads the running result and writes the new value back into it.
    if (weapon && target && target != entity) {
        if (ItemExtensionProc* behaviour = weapon->GetBehaviour().Get()) {
            behaviour->OnWeaponAttack(&user, target, result, &result);
        }
    }
    // Copied: a hook may change what she holds.
    const std::list<RefObj<ItemBase>> held = HeroineItemList(*heroine);
    // Each held item's hook then sees the result so far, in list order, and may change it. Items
    // without a behaviour are skipped.
    for (const RefObj<ItemBase>& item : held) {
        if (ItemExtensionProc* behaviour =
                item.Get() ? item.Get()->GetBehaviour().Get() : nullptr) {
            // Kind 0: the damage her weapon deals.
            behaviour->OnHeldDamage(&user, target, result, &result, 0);
        }
    }
    return result;
}

void WeaponBase::RegisterHitArea() {
    if (HitChecker* checker = CommonUse::GetHitChecker()) {
        checker->RequestHitCheck(this, kHitAttackRects, kHitAttackRects, SpriteGroup::kEnemy, true,
                                 std::nullopt, std::nullopt, 1.0, RefObj<SendValue>());
    }
}

void WeaponBase::Strike(Sprite* sprite, const HitInfo& info) {
    auto* mover = dynamic_cast<Mover*>(sprite);
    // Sprites that are not Movers are passed over. The hit mark appears only when OnDammaged
    // reports that the damage took.
    if (mover && mover->OnDammaged(this, ComputePower(mover))) {
        CommonUse::SpawnHitmark(info.x, info.y, info.z);
    }
}

void WeaponBase::OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                       RefObj<SendValue> payload) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        // A sprite with no matching HitInfo gets a default one, so a report with fewer infos than
        // sprites is tolerated.
        Strike(sprites[i], i < infos.size() ? infos[i] : HitInfo{});
    }
    // The entity leaves only after every listed sprite has been struck. An empty report keeps it
    // flying.
    if (!sprites.empty()) {
        LeaveMap();
    }
    payload.Release();
}

bool WeaponBase::FlickOffWall() {
    if (!IsInWall()) {
        return false;
    }
    LeaveMap();
    CommonUse::SpawnHitmarkAtMover(*this);
    PlayEffect(u"knife_flick");
    return true;
}

bool WeaponBase::LeaveIfOutOfView() {
    if (!IsOutOfView()) {
        return false;
    }
    LeaveMap();
    return true;
}

void WeaponBase::LeaveMap() {
    Effects::RemoveFromMap(*this);
}

void WeaponBase::AngleVelocity(int32_t angle, double speed, double& vx, double& vy) {
    const double radians = Radians(angle);
    vx = std::cos(radians) * speed;
    vy = std::sin(radians) * speed;
}

void WeaponBase::AimBlade(int32_t angle, double speed, double& vx, double& vy) {
    AngleVelocity(angle, speed, vx, vy);
    // For example, AimBlade(90, 10) gives vx near 0, vy 10, direction 0 and an angle of about
    // 1.571 radians. AimBlade(180, 10) gives vx -10, direction 1 and angle 0.
    SetDirection(angle == 180 ? 1 : 0);
    SetAngle(angle == 0 || angle == 180 ? 0.0 : Radians(angle));
}

void WeaponBase::HoldAtPart(const Mover& user, int32_t part) {
    double x = 0.0, y = 0.0;
    user.GetPartPosition(part, x, y);
    SetX(x);
    SetY(y);
    SetDirection(user.GetDirection());
    const SpriteDefinition* definition = user.GetCurrentDefinition();
    // The part's angle comes from her current definition. When she has no definition, only her own
    // angle is used.
    SetAngle(user.GetAngle() + (definition ? definition->GetPartAngle(part) : 0.0));
}

void WeaponBase::PlayEffect(const std::u16string& name) {
    PlaySoundOnce(SETable.Get(name));
}

void WeaponBase::AxisVelocity(int32_t angle, double speed, double& vx, double& vy) {
    // With speed 8: angle 180 gives (-8, 0), angle 270 gives (0, -8), and angle 45 gives (8, 0),
    // because every unlisted angle goes right.
    vx = angle == 180 ? -speed : angle == 90 || angle == 270 ? 0.0 : speed;
    vy = angle == 90 ? speed : angle == 270 ? -speed : 0.0;
}

bool WeaponBase::ListOnce(std::vector<Sprite*>& list, Sprite* sprite) {
    if (std::find(list.begin(), list.end(), sprite) != list.end()) {
        return true;
    }
    list.push_back(sprite);
    return false;
}

// ---- what the heroine's attack step asks of her weapon ----

WeaponAttackTraits WeaponTraitsOf(const ItemBase& weapon) {
    const ItemDefinition* definition = weapon.GetDefinition();
    // The definition is dereferenced without a check, so the weapon must have one.
    return {definition->attackRange, definition->waitAfterAttack, definition->allowAttackCancel};
}

bool WeaponHasBehaviour(const ItemBase& weapon) {
    return weapon.GetBehaviour().Get() != nullptr;
}

RefObj<Sprite> CreateWeaponEntity(ItemBase& weapon, Heroine& user, bool melee, int32_t part,
                                  int32_t angle) {
    ItemExtensionProc* behaviour = weapon.GetBehaviour().Get();
    // An item with no behaviour makes no entity, and the caller gets an empty reference.
    if (!behaviour) {
        return RefObj<Sprite>();
    }
    RefObj<WeaponBase> entity;
    if (melee) {
        behaviour->CreateMeleeAttack(entity, &user, part, angle);
    } else {
        behaviour->CreateRangedAttack(entity, &user, part, angle);
    }
    // A behaviour may leave the entity empty; then nothing is recorded and the empty reference is
    // returned. The item and the melee flag are set only after creation, so the Create calls
    // cannot read them from the entity.
    if (WeaponBase* object = entity.Get()) {
        object->SetWeaponItem(&weapon);
        object->SetMeleeEntity(melee);
    }
    return entity.CopyAsBase<Sprite>();
}

bool IsMeleeWeaponEntity(const Sprite& sprite) {
    // Not every entity of a short-range weapon: the broad sword's thrown sword flies on.
    const auto* entity = dynamic_cast<const WeaponBase*>(&sprite);
    return entity && entity->IsMeleeEntity();
}

void LobbedLaunch(int32_t angle, double speedX, double speedY, double& vx, double& vy) {
    // With speeds 4 and -5: angle 180 gives (-4, -5), 270 gives (0, -5), 90 gives (0, 0), and 0 or
    // 45 give (4, -5).
    switch (angle) {
    case 90:
        vx = 0.0, vy = 0.0;
        break;
    case 180:
        vx = -speedX, vy = speedY;
        break;
    case 270:
        vx = 0.0, vy = speedY;
        break;
    default:
        vx = speedX, vy = speedY;
        break;
    }
}

bool IsListedBefore(const std::vector<Sprite*>& sprites, size_t i) {
    // Only the entries before i are searched. For [A, B, A], entry 2 is a repeat and entries 0 and
    // 1 are not. The index i must be less than the list's size.
    return std::find(sprites.begin(), sprites.begin() + static_cast<std::ptrdiff_t>(i),
                     sprites[i]) != sprites.begin() + static_cast<std::ptrdiff_t>(i);
}

void StrikeEachOnce(Sprite* attacker, const std::vector<Sprite*>& sprites,
                    const std::vector<HitInfo>& infos,
                    const std::function<int32_t(Mover* target)>& power) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        // Repeats are skipped before the power function is called, so it runs once for each
        // distinct sprite.
        if (IsListedBefore(sprites, i)) {
            continue;
        }
        auto* mover = dynamic_cast<Mover*>(sprites[i]);
        if (mover && mover->OnDammaged(attacker, power(mover))) {
            // A sprite with no matching HitInfo gets its hit mark at a default HitInfo.
            const HitInfo info = i < infos.size() ? infos[i] : HitInfo{};
            CommonUse::SpawnHitmark(info.x, info.y, info.z);
        }
    }
}
