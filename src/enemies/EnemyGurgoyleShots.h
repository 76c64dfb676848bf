// What the gargoyle girl puts on the map: the claw flash that follows her dash, the petrifying
// breath, the stone shell that closes around the heroine when the breath touches her, and the
// chips it bursts into. None deals damage and weapons cannot cancel them; the breath holds the
// heroine in place for as long as the shell's animation pins her.
#pragma once

#include "base/RefObj.h"
#include "enemies/EnemyGurgoyle.h"
#include "framework/Globals.h"
#include "framework/MemPool.h"
#include "framework/MemPoolFactory.h"
#include "framework/Mover.h"
#include "world/SimpleEffect.h"

#include <cstdint>

class EnemyGurgoyle::CrawAttackEffect : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyGurgoyle::CrawAttackEffect";
    CrawAttackEffect();
    void Update() override;

private:
    int32_t counter_ = 0;
};

class EnemyGurgoyle::RockBreath : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyGurgoyle::RockBreath";
    static constexpr double kRise = 2.0;
    static constexpr double kGrowth = 0.15;
    static constexpr int32_t kFade = 15;

    RockBreath();
    void Update() override;
    // The first sprite touched gets a shell; one breath petrifies once.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    int32_t GetHitsLeft() const { return hitsLeft_; }

private:
    int32_t counter_ = 0;
    int32_t hitsLeft_ = 1;
};

class EnemyGurgoyle::RockEffect : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyGurgoyle::RockEffect";
    static constexpr int32_t kChips = 4;

    RockEffect() = default;
    void Update() override;
    // The sprite the shell closes around, followed by its id: a target gone from the map is let
    // go.
    void SetTarget(Sprite* target);
    Sprite* GetTarget() const { return target_; }

private:
    int32_t counter_ = 0;
    Sprite* target_ = nullptr;
    RefObjId targetId_;
};

class EnemyGurgoyle::RockBreak : public Mover, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyGurgoyle::RockBreak";
    static constexpr double kGravity = 0.75;

    RockBreak();
    void Update() override;
    double GetSpeedX() const { return speedX_; }
    double GetSpeedY() const { return speedY_; }

private:
    double speedX_ = 0.0, speedY_ = 0.0;
};

namespace GurgoyleShots {
// One of the gargoyle's sprites, from the scene's pool (made plainly when there is none), at
// (x, y, z) and added to the running map.
template <class T> T* Place(double x, double y, double z) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    return Effects::AddAt(pools ? pools->New<T>() : RefObj<T>(new T), x, y, z);
}
} // namespace GurgoyleShots
