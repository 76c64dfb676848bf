// What an item does beyond its table columns. A behaviour class is registered with the class
// factory under the item's id and derives from this and from InstanceGenerator; every owned item
// of that id gets its own object. The heroine, the weapons, the item window and the pick-up call
// these hooks at fixed moments; each default does nothing.
#pragma once

#include "base/RefObj.h"

#include <cstdint>

class Heroine;
class ItemBase;
class Mover;
class Sprite;
class WeaponBase;

class ItemExtensionProc {
public:
    // Runs with the item chosen in the item window, once the window has closed.
    using AfterCloseAction = void (*)(ItemBase* item);

    virtual ~ItemExtensionProc() = default;

    // The weapon entity of an attack; out stays empty for no attack.
    virtual void CreateRangedAttack(RefObj<WeaponBase>& /*out*/, Heroine* /*user*/,
                                    int32_t /*launchPart*/, int32_t /*angle*/) {}
    virtual void CreateMeleeAttack(RefObj<WeaponBase>& /*out*/, Heroine* /*user*/,
                                   int32_t /*launchPart*/, int32_t /*angle*/) {}
    // The damage hooks get the running result: each sees what the hooks before it made of it.
    virtual void OnWeaponAttack(Sprite* /*attacker*/, Sprite* /*target*/, int32_t /*power*/,
                                int32_t* /*result*/) {}
    virtual void OnProtectorDefend(Mover* /*attacker*/, Heroine* /*defender*/, int32_t /*damage*/,
                                   int32_t* /*result*/) {}
    virtual void OnHeldUpdate(Heroine* /*heroine*/) {}
    // kind 1: damage the heroine takes (first the attacker); 0: damage her weapon deals (first
    // the heroine).
    virtual void OnHeldDamage(Sprite* /*first*/, Sprite* /*second*/, int32_t /*value*/,
                              int32_t* /*result*/, int32_t /*kind*/) {}
    virtual void OnEquippedUpdate(Heroine* /*heroine*/) {}
    virtual void OnObtained() {}
    // command is an ItemWindowCommandDefClass value; setting closeWindow closes the window.
    virtual void OnCommand(Heroine* /*heroine*/, int32_t /*command*/, bool* /*closeWindow*/,
                           AfterCloseAction* /*afterClose*/) {}

    // The owned item that made this object; null until it is set.
    ItemBase* GetOwner() const { return owner_; }
    void SetOwner(ItemBase* owner) { owner_ = owner; }

private:
    ItemBase* owner_ = nullptr;
};
