// The gargoyle girl as a party member: she follows the heroine ahead of her, copies her attacks a
// few frames later and, on the flagged pictures of her claw animations, lets loose a claw flash
// that strikes enemies through four free hit areas. Outside the party she stands facing the
// player.
#pragma once

#include "characters/Heroine.h"
#include "framework/IndependenceHitarea.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>
#include <vector>

class Gloria : public Heroine, public InstanceGenerator {
public:
    // The flash of one claw attack. Made with new: it belongs to no pool.
    class ClawEffect : public Mover {
    public:
        static constexpr int32_t kPlainPower = 20;
        static constexpr double kSenbeiMultiplier = 1.2;
        static constexpr double kAreaScale = 1.5;

        ClawEffect();
        ~ClawEffect() override = default;
        int32_t GetSpriteGroup() const override { return 8; }
        // Its areas on the first update, then the flash; the areas strike on flagged pictures
        // until the first touch.
        void Update() override;

        int32_t GetPower() const { return power_; }
        int32_t GetHitsLeft() const { return hitsLeft_; }
        const std::vector<IndependenceHitarea*>& GetHitAreas() const { return hitAreas_; }

    private:
        static void OnAreaHit(const std::vector<Sprite*>& sprites,
                              const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                              Sprite* owner, IndependenceHitarea* area);
        void MakeHitAreas();

        int32_t animCounter_ = 0;
        int32_t hitsLeft_ = 1;
        int32_t power_ = kPlainPower;
        // Pooled areas on the map; they leave it by themselves once the claw has gone.
        std::vector<IndependenceHitarea*> hitAreas_;
    };

    Gloria();
    ~Gloria() override = default;

    void DrawDebugInfo() override;
    // The heroine's update; in the party the line and her bowel, else she faces the player.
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

private:
    // Loops the animation, restarted on the first frame.
    void Loop(const std::u16string& animation, bool first);
    // One frame of a claw attack; true at its end, where the air attacks hold their last
    // picture (hold) and the ground attacks report done.
    bool ClawStep(const std::u16string& animation, bool first, bool hold);
    void LaunchClaw();

    int32_t animCounter_ = 0;
};
