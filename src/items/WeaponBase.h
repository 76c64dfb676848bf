// The base of every weapon's attack entity: a mover that the weapon's item class makes, that the
// heroine's attack step puts on the map, and that then moves itself, asks the hit checker for
// enemies and deals the damage of the heroine's weapon at the moment of the hit.
#pragma once

#include "framework/Mover.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Heroine;
class ItemBase;
struct ItemDefinition;

class WeaponBase : public Mover {
public:
    // ActionableInCommandMode | Weapon | Mover; entities held in the hand add Info.
    static constexpr int32_t kGroup = 0x848;
    static constexpr int32_t kGroupHeld = 0x858;
    // A throw made squatting starts this much lower.
    static constexpr double kSquatDrop = 5.0;

    // Shows the "weapon" character; the user is the player heroine.
    WeaponBase();
    ~WeaponBase() override;

    // Damages the first mover touched and leaves the map on any touch.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    int32_t GetSpriteGroup() const override { return kGroup; }

    // A wall cell (attributes 1 to 4) under the entity, or a Flicker sprite over it.
    bool IsInWall();
    // The damage for the target (may be null): the weapon's power plus her attack, truncated,
    // then the weapon's and every held item's hooks.
    int32_t ComputePower(Sprite* target);
    // The same for an effect that is no weapon entity (a blast, a fire) but deals her weapon's
    // damage: entity is the one that strikes.
    static int32_t ComputePowerFor(Heroine* user, const Sprite* entity, Sprite* target);
    // This frame's request against group Enemy, first target only.
    void RegisterHitArea();

    Heroine* GetUser() const { return user_; }
    void SetUser(Heroine* user) { user_ = user; }
    ItemBase* GetWeaponItem() const { return weaponItem_; }
    // Also notes the item's row, which outlives the item, for the heroine's end of a swing.
    void SetWeaponItem(ItemBase* item);
    const ItemDefinition* GetWeaponDefinition() const { return weaponDefinition_; }
    // Made by a weapon's CreateMeleeAttack: the swing's end may take it back.
    bool IsMeleeEntity() const { return melee_; }
    void SetMeleeEntity(bool on) { melee_ = on; }

protected:
    // The common ends of a flight; true when the entity has left the map.
    // At a wall: a hit mark at the entity and "knife_flick".
    bool FlickOffWall();
    bool LeaveIfOutOfView();
    void LeaveMap();
    // The damage of the default hit to one touched sprite, with a hit mark where it landed.
    void Strike(Sprite* sprite, const HitInfo& info);
    // Held at the user's part: its place, her facing, and her angle plus the part's.
    void HoldAtPart(const Mover& user, int32_t part);
    // Once from the top when the table has the sound; nothing otherwise.
    static void PlayEffect(const std::u16string& name);
    // Along the throw's axis: 0 right, 90 down, 180 left, 270 up; any other angle flies right.
    static void AxisVelocity(int32_t angle, double speed, double& vx, double& vy);
    // Straight along the angle, in degrees, at speed.
    static void AngleVelocity(int32_t angle, double speed, double& vx, double& vy);
    // Straight along the angle at speed; a sideways blade is drawn unturned, the left one
    // mirrored, any other turned to the angle.
    void AimBlade(int32_t angle, double speed, double& vx, double& vy);
    // Whether the sprite is in the list; when not, it is appended.
    static bool ListOnce(std::vector<Sprite*>& list, Sprite* sprite);
    // Degrees to radians as the throws turn them.
    static double Radians(int32_t degrees) { return degrees * 0.017453292519943295; }

private:
    Heroine* user_ = nullptr;
    ItemBase* weaponItem_ = nullptr;
    const ItemDefinition* weaponDefinition_ = nullptr;
    bool melee_ = false;
};

// The speed of a lobbed throw by its angle: straight up (90) does not move, left (180) mirrors
// the right, down (270) drops with the vertical speed; any other angle flies as one to the right.
void LobbedLaunch(int32_t angle, double speedX, double speedY, double& vx, double& vy);

// A sprite in two of the hit checker's cells is listed once per cell: true when the i-th entry
// was listed before, so one report strikes it once.
bool IsListedBefore(const std::vector<Sprite*>& sprites, size_t i);

// Hits every touched Mover once (a sprite in two of the checker's cells is listed twice) with
// the power the function gives for it, and marks each hit it took where it landed.
void StrikeEachOnce(Sprite* attacker, const std::vector<Sprite*>& sprites,
                    const std::vector<HitInfo>& infos,
                    const std::function<int32_t(Mover* target)>& power);
