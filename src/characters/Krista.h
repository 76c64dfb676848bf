// The water girl as a party member: she follows the heroine ahead of her, copies her attacks and
// throws the water girl's bubbles at enemies on the flagged pictures of her bubble attacks, and a
// stream of small bubbles always rises about her. Outside the party she stands facing the player.
#pragma once

#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class Krista : public Heroine, public InstanceGenerator {
public:
    static constexpr int32_t kBubblesPerAttack = 2;
    static constexpr int32_t kBubblesPerAttackAfterMizuame = 3;

    // Her bubble stream is made with her and added to the current map.
    Krista();
    ~Krista() override = default;

    void DrawDebugInfo() override;
    // The heroine's update; in the party the line and her bowel, else she faces the player.
    void Update() override;
    void GetMoveSpeeds(double& walk, double& jump) override;
    void GetEventListName(std::u16string&) override {}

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
    // The first stand picture: a member is never hurt and has no need limits.
    void OnDammage(bool) override { StandStill(); }
    void OnHp0Down1(bool) override { StandStill(); }
    void OnHp0Down2(bool, bool&) override { StandStill(); }
    void OnHungryDown(bool, bool, bool, bool&) override { StandStill(); }
    void OnPeePooDown(bool, bool, bool, bool&) override { StandStill(); }

    int32_t GetAnimCounter() const { return animCounter_; }
    int32_t GetBubblesThrown() const { return bubblesThrown_; }

private:
    // Which bubble attack: its animation and its angles.
    enum class Aim { kForward, kDown, kUp };
    void Loop(const std::u16string& animation, int32_t framesPerImage, bool first);
    void StandStill();
    // One frame of a bubble attack; true at its end, where the air attacks hold their last
    // picture (hold) and throw nothing more.
    bool BubbleStep(Aim aim, bool first, bool hold);
    void ThrowBubble(Aim aim);

    int32_t animCounter_ = 0;
    int32_t bubblesThrown_ = 0;
};
