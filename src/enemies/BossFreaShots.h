// Frea's fire: the claw with its seven free-standing hit areas, the breath that bursts where it
// meets the ground, and the rain that falls and leaves a flame on the ground. Each deals the
// attack power of her row and burns (attribute Fire).
#pragma once

#include "enemies/BossFrea.h"
#include "framework/IShot.h"
#include "framework/Mover.h"

#include <cstdint>
#include <vector>

class IndependenceHitarea;

// The shots' common part: her power, read once, and the hit on the heroine.
class FreaFlame : public Mover {
public:
    FreaFlame();
    int32_t GetAttribute() const override;
    int32_t GetPower() const { return power_; }

protected:
    // Files this frame's request against the heroine.
    void RequestHeroineHit();
    // The first sprite hit takes the power; a taken hit is marked where it landed.
    void Burn(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos);
    void RemoveFromMap();

    int32_t counter_ = 0;
    int32_t power_ = 0;
};

class BossFrea::FireClaw : public FreaFlame {
public:
    FireClaw();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
    const std::vector<RefObj<IndependenceHitarea>>& GetAreas() const { return areas_; }

private:
    static void ForwardHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                           RefObj<SendValue> payload, Sprite* owner, IndependenceHitarea* area);
    void AddAreas();

    std::vector<RefObj<IndependenceHitarea>> areas_;
};

class BossFrea::FireBreath : public FreaFlame, public IShot {
public:
    FireBreath();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void Update() override;
    void Cancel() override { RemoveFromMap(); }
    double vx = 0.0, vy = 0.0;
};

class BossFrea::FireBreathGround : public FreaFlame {
public:
    FireBreathGround();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
};

class BossFrea::FireRain : public FreaFlame, public IShot {
public:
    FireRain();
    int32_t GetSpriteGroup() const override { return 0x1008; }
    void Update() override;
    void Cancel() override { RemoveFromMap(); }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    double vx = 0.0, vy = 0.0;
};

class BossFrea::FireRainGround : public FreaFlame {
public:
    FireRainGround();
    int32_t GetSpriteGroup() const override { return 8; }
    void Update() override;
};
