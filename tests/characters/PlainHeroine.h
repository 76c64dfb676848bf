// A heroine whose mode hooks show nothing: each records its call with its first flag and reports
// done as the test sets it, so the base's mode machine can be watched alone.
#pragma once

#include "characters/Heroine.h"

#include <string>
#include <utility>
#include <vector>

class PlainHeroine : public Heroine {
public:
    explicit PlainHeroine(bool isPlayer = false) : Heroine(isPlayer) {}

    void GetMoveSpeeds(double& walk, double& jump) override {
        walk = 5.0;
        jump = 10.0;
    }
    void GetEventListName(std::u16string& name) override { name = u"plain"; }

    void OnStand(bool first) override { Call("Stand", first); }
    void OnMove(bool first) override { Call("Move", first); }
    void OnJump(bool first) override { Call("Jump", first); }
    void OnLand() override { ++landings; }
    void OnSquat(bool first, bool& out) override { out = Call("Squat", first); }
    void OnSquatStand(bool first, bool& out) override { out = Call("SquatStand", first); }
    void OnStandAttack(bool first, bool&, bool& out) override { out = Call("StandAttack", first); }
    void OnSquatAttack(bool first, bool&, bool& out) override { out = Call("SquatAttack", first); }
    void OnSnipeAirAttack(bool first, bool&, bool& out) override {
        out = Call("SnipeAirAttack", first);
    }
    void OnJumpAttack(bool first, bool&) override { Call("JumpAttack", first); }
    void OnJumpSnipeGroundAttack(bool first, bool&) override { Call("JumpSnipeGround", first); }
    void OnJumpSnipeSkyAttack(bool first, bool&) override { Call("JumpSnipeSky", first); }
    void OnDammage(bool first) override { Call("Dammage", first); }
    void OnHp0Down1(bool first) override { Call("Hp0Down1", first); }
    void OnHp0Down2(bool first, bool& out) override { out = Call("Hp0Down2", first); }
    void OnHungryDown(bool first, bool, bool, bool& out) override { out = Call("Hungry", first); }
    void OnPeePooDown(bool first, bool, bool, bool& out) override { out = Call("PeePoo", first); }

    // Every hook call: its mode name and first flag.
    std::vector<std::pair<std::string, bool>> calls;
    // What the hooks with a done flag report.
    bool done = false;
    int landings = 0;

private:
    bool Call(const char* hook, bool first) {
        calls.emplace_back(hook, first);
        return done;
    }
};
