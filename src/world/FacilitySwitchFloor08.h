// The floor switch of the eighth floor: a weapon's strike sounds it and lowers the first
// ShieldingBlockFloor8 of the map, and the game flag Map08_SwitchPushed remembers it.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

class FacilitySwitchFloor08 : public Mover, public InstanceGenerator {
public:
    // Tells a weapon's attack entity (WeaponBase, by run-time type) from other attackers. The
    // weapons install it; until then nothing strikes the switch.
    using AttackerTest = bool (*)(const Sprite& attacker);
    static void InstallWeaponTest(AttackerTest test);

    explicit FacilitySwitchFloor08(const RefObj<SendValue>& info = RefObj<SendValue>());

    // Enemy and Mover: weapons find it.
    int32_t GetSpriteGroup() const override { return 0x88; }
    void Update() override;
    // Every hit counts as taken; only a weapon's does something.
    bool OnDammaged(Sprite* attacker, int32_t power) override;

private:
    static AttackerTest isWeapon_;
};
