// The party member with the magic wand: she follows the heroine ahead of her, copies her attacks
// a few frames later and throws fire balls from the wand she holds in her left hand.
#pragma once

#include "base/RefObj.h"
#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class BrigitteWand;

class Brigitte : public Heroine, public InstanceGenerator {
public:
    // The wand is made with her and added to the current map.
    Brigitte();
    ~Brigitte() override;

    void DrawDebugInfo() override;
    // The heroine's update, the party line, the wand in her hand and her bowel.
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

    // The heroine's commands; an "#action" also puts the wand in front of her, or behind her
    // for the toilet pictures.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;
    // "wand_position": the wand's depth relative to hers.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;

    BrigitteWand* GetWand() const { return wand_.Get(); }
    int32_t GetAnimCounter() const { return animCounter_; }
    bool IsSecondJumpPhase() const { return secondJumpPhase_; }

private:
    // How an animation ends: it starts over, keeps its last picture, or keeps it and reports
    // the end.
    enum class AtEnd { kLoop, kHold, kDone };
    // Where the wand goes on a hook's first frame.
    enum class WandDepth { kUnchanged, kFront, kBehind };
    // Starts the animation on the first frame and steps it; true at its end.
    bool Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd,
              WandDepth wandDepth, bool first);
    // An attack: at the start of each flagged image a fire ball leaves the wand in the given
    // direction; true at the animation's end, where the last picture stays.
    bool AttackStep(const std::u16string& animation, int32_t direction, bool first);
    void ThrowFireBall(int32_t direction);
    void SetWandDepth(double offset);
    // 3 facing left, 1 facing right.
    int32_t Forward() const;

    int32_t animCounter_ = 0;
    // Kept as a handle: the registry may destroy the wand before her at the scene's end.
    RefObj<BrigitteWand> wand_;
    bool secondJumpPhase_ = false;
};
