// What every enemy shot shares: a mover that weapons may cancel, hurting the heroine with a
// damage fixed when it is made from its owner's row of "敵情報", in one of two states (flying,
// then its end animation).
#pragma once

#include "framework/IShot.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>
#include <vector>

class EnemyShot : public Mover, public IShot {
public:
    // Mover|Shot, in every state.
    static constexpr int32_t kGroupShot = 0x1008;
    enum State : int32_t { kFlying = 0, kEnding = 1 };

    // The damage is the attack power of ownerClass's row times factor, truncated; a class
    // without a row deals 0.
    EnemyShot(const char16_t* character, const std::u16string& ownerClass, double factor);

    int32_t GetSpriteGroup() const override { return kGroupShot; }

    // For any sprite that hurts the heroine as a shot does: files this frame's request of its
    // attack rectangles against her, first hit only.
    static void RequestHeroineHitBy(Sprite& shot);
    // Hurts the first sprite hit, when it is a mover, by power from shot, and marks the first
    // hit's point whether or not the damage was taken.
    static void StrikeFirst(Sprite& shot, const std::vector<Sprite*>& sprites,
                            const std::vector<HitInfo>& infos, int32_t power);
    void Cancel() override;

    int32_t GetDamage() const { return damage_; }
    int32_t GetState() const { return state_; }
    int32_t GetFrameCounter() const { return frameCounter_; }
    double GetVx() const { return vx_; }
    double GetVy() const { return vy_; }
    void SetVelocity(double vx, double vy) {
        vx_ = vx;
        vy_ = vy;
    }

protected:
    // Files this frame's request against the heroine (attack rectangles, first hit only).
    void RequestHeroineHit();
    // Hurts the first sprite hit when it is a mover; true when it took the hit, which is then
    // marked where it landed.
    bool HurtFirst(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos);
    enum class Flight { kInAir, kLanded, kGone };
    // One frame of a thrown or spat flight: kLanded when it met solid ground and stands on it,
    // kGone when it fell past the map's bottom (over a bottomless drop) and has left the map.
    Flight BallisticStep();
    void StartEnding();
    void RemoveFromMap();

    int32_t state_ = kFlying;
    int32_t frameCounter_ = 0;
    int32_t damage_ = 0;
    double vx_ = 0.0, vy_ = 0.0;
};
