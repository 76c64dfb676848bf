// A follower with the pictures of a wand user but no wand and no attack: she replays the modes of
// the heroine ahead of her and never hurts anything. She is made without a character, and a
// sprite without one draws nothing: each hook asks for it first and, without it, acts as for an
// animation of no pictures (an ending reports done at once, a loop starts over, a hold holds).
#pragma once

#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class Sophie : public Heroine, public InstanceGenerator {
public:
    Sophie();
    ~Sophie() override = default;

    // The heroine's update, the party line and her bowel.
    void Update() override;
    void GetMoveSpeeds(double& walk, double& jump) override;
    void GetEventListName(std::u16string& name) override { name.clear(); }

    void OnStand(bool first) override;
    void OnMove(bool first) override;
    void OnJump(bool first) override;
    void OnSquat(bool first, bool& done) override;
    void OnSquatStand(bool first, bool& done) override;
    void OnStandAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnSquatAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnSnipeAirAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnJumpAttack(bool first, bool& cancelAllowed) override;
    void OnJumpSnipeGroundAttack(bool first, bool& cancelAllowed) override;
    void OnJumpSnipeSkyAttack(bool first, bool& cancelAllowed) override;
    // A member is never hurt and has no need limits: these do nothing.
    void OnDammage(bool) override {}
    void OnHp0Down1(bool) override {}
    void OnHp0Down2(bool, bool&) override {}
    void OnHungryDown(bool, bool, bool, bool&) override {}
    void OnPeePooDown(bool, bool, bool, bool&) override {}

    int32_t GetAnimCounter() const { return animCounter_; }
    bool IsSecondJumpPhase() const { return secondJumpPhase_; }

private:
    enum class AtEnd { kLoop, kHold, kDone };
    // Starts the animation on the first frame and steps it; true at its end.
    bool Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd, bool first);
    // An attack's pictures, shown as a wand user shows them, creating nothing; true at the end,
    // where the last picture stays.
    bool AttackStep(const std::u16string& animation, bool first);

    int32_t animCounter_ = 0;
    bool secondJumpPhase_ = false;
};
