// The player's heroine: her move speeds, her starting items, her map-event table, the animations
// of every action mode, the attack step that turns her equipped weapon into attack entities
// (ZivozAttack.cpp), the need-limit scripts and her toilet commands.
#pragma once

#include "base/RefObjCleaner.h"
#include "characters/Heroine.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class Zivoz : public Heroine, public InstanceGenerator {
public:
    Zivoz();
    ~Zivoz() override;

    // The heroine's update, then the long-range cooldown counts down.
    void Update() override;
    void ResetPoo() override;
    void GetMoveSpeeds(double& walk, double& jump) override;
    void GetEventListName(std::u16string& name) override;

    void OnStand(bool first) override;
    void OnMove(bool first) override;
    void OnJump(bool first) override;
    void OnLand() override { RemoveMeleeEntity(); }
    void OnSquat(bool first, bool& done) override;
    void OnSquatStand(bool first, bool& done) override;
    void OnStandAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnSquatAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnSnipeAirAttack(bool first, bool& cancelAllowed, bool& done) override;
    void OnJumpAttack(bool first, bool& cancelAllowed) override;
    void OnJumpSnipeGroundAttack(bool first, bool& cancelAllowed) override;
    void OnJumpSnipeSkyAttack(bool first, bool& cancelAllowed) override;
    void OnDammage(bool first) override;
    void OnHp0Down1(bool first) override;
    void OnHp0Down2(bool first, bool& done) override;
    void OnHungryDown(bool first, bool waterEmpty, bool foodEmpty, bool& done) override;
    void OnPeePooDown(bool first, bool bladderFull, bool bowelFull, bool& done) override;

    // A new game's items, equipment and coins from "初期所持アイテム".
    void LoadInitialItems();
    // The heroine's commands, then her two toilet checks, which jump and let the frame go on.
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;
    // "#check_necessary_toilet": to the label of the needs at half or more, when it names one.
    void CheckNecessaryToilet(ParamMap& arguments);
    // "#check_other_member_toilet": to the script of a member, chosen at random, whose bowel is
    // full.
    void CheckOtherMemberToilet(ParamMap& arguments);

    // Takes the short-range attack entity she holds off the map.
    void RemoveMeleeEntity();
    int32_t GetAnimCounter() const { return animCounter_; }
    int32_t GetAttackCooldown() const { return attackCooldown_; }

private:
    // How an animation ends: it starts over, or keeps its last picture.
    enum class AtEnd { kLoop, kHold };
    // Starts the mode's animation on its first frame and steps it; true at its end.
    bool Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd, bool first);
    // The attack animation and the equipped weapon's entities (ZivozAttack.cpp).
    void AttackStep(const std::u16string& animation, int32_t angle, bool first, bool& cancelAllowed,
                    bool& done);
    // The need limit's game-over script, started on the first frame; done on any later one.
    void NeedLimitDown(bool first, const std::u16string& label, bool& done);

    int32_t animCounter_ = 0;
    int32_t attackCooldown_ = 0;
    RefObjId meleeEntityId_;
};
