// The bloodied kitchen knife. Swung, it holds a blade in her hand whose front edge cuts enemies
// and whose rear edge, twice as large, cancels enemy shots; thrown, a spinning knife weaves along
// its path with a growing swing.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class IndependenceHitarea;

class ItemBloodHoucho : public ItemExtensionProc, public InstanceGenerator {
public:
    // AttributeDefClass Dark.
    static constexpr int32_t kDark = 32;

    class BloodHouchoEntity : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBloodHoucho::BloodHouchoEntity";
        static constexpr double kSpeed = 3.5;
        static constexpr double kWaveStep = 0.3490658503988659;
        static constexpr double kAmplitudeGrowth = 0.4;
        static constexpr double kSpin = 0.7853981633974483;

        BloodHouchoEntity();
        void Update() override;
        int32_t GetAttribute() const override { return kDark; }
        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t animCounter_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        double phase_ = 0.0;
        double amplitude_ = 1.0;
    };

    // The blade in her hand; its two hit areas do the hitting.
    class BloodHouchoShortRange : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBloodHoucho::BloodHouchoShortRange";

        void Update() override;
        int32_t GetSpriteGroup() const override { return kGroupHeld; }
        int32_t GetAttribute() const override { return kDark; }
        void Follow(Heroine* user) { follows_ = user; }

    private:
        Heroine* follows_ = nullptr;
    };

    // Where a shot was cancelled; plays once.
    class ShotBreaking : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBloodHoucho::ShotBreaking";

        ShotBreaking();
        void Update() override;

    private:
        int32_t animCounter_ = 0;
    };

    static constexpr int32_t kGroupShot = 4096;
    static constexpr double kCancelEdgeScale = 2.0;

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
    void CreateMeleeAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                           int32_t angle) override;

    // The callbacks of the blade's two edges.
    static void OnDamageEdgeHit(const std::vector<Sprite*>& sprites,
                                const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                                Sprite* owner, IndependenceHitarea* area);
    static void OnCancelEdgeHit(const std::vector<Sprite*>& sprites,
                                const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                                Sprite* owner, IndependenceHitarea* area);
};
