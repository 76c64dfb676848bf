// A standing party member: she follows no one, her needs never change, and of her mode hooks only
// the stand animates her; every other hook does nothing and never reports done, so an attack
// mode she is put in keeps her in it.
#pragma once

#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class Monica : public InstanceGenerator, public Heroine {
public:
    Monica();
    ~Monica() override = default;

    void DrawDebugInfo() override;
    void GetMoveSpeeds(double& walk, double& jump) override;
    void GetEventListName(std::u16string&) override {}

    void OnStand(bool first) override;
    void OnMove(bool) override {}
    void OnJump(bool) override {}
    void OnSquat(bool, bool&) override {}
    void OnSquatStand(bool, bool&) override {}
    void OnStandAttack(bool, bool&, bool&) override {}
    void OnSquatAttack(bool, bool&, bool&) override {}
    void OnSnipeAirAttack(bool, bool&, bool&) override {}
    void OnJumpAttack(bool, bool&) override {}
    void OnJumpSnipeGroundAttack(bool, bool&) override {}
    void OnJumpSnipeSkyAttack(bool, bool&) override {}
    void OnDammage(bool) override {}
    void OnHp0Down1(bool) override {}
    void OnHp0Down2(bool, bool&) override {}
    void OnHungryDown(bool, bool, bool, bool&) override {}
    void OnPeePooDown(bool, bool, bool, bool&) override {}

    int32_t GetStandCounter() const { return standCounter_; }

private:
    int32_t standCounter_ = 0;
    int32_t debugFrameCount_ = 0;
};
