// The broad sword. Swung, a large sword in her hand cuts every enemy it touches once a swing;
// when the attack key is let go before a flagged picture, the swords in her hand vanish and a
// spinning sword flies off, cutting every enemy in its path once.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class IndependenceHitarea;

class ItemBroadSwordVer2 : public ItemExtensionProc, public InstanceGenerator {
public:
    // The sword in her hand.
    class WeaponBroadSwordShortRange : public WeaponBase {
    public:
        static constexpr double kAreaScale = 2.0;
        static constexpr int32_t kSwingSoundFrame = 3;

        void Update() override;
        // Each sprite once a swing, whichever of its two areas touches it.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetSpriteGroup() const override { return kGroupHeld; }
        void Follow(Heroine* user) { follows_ = user; }

    private:
        Heroine* follows_ = nullptr;
        std::vector<Sprite*> hitList_;
        int32_t frameCounter_ = 0;
    };

    // The thrown sword.
    class WeaponBroadSword : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemBroadSwordVer2::WeaponBroadSword";
        static constexpr double kSpeed = 10.0;
        static constexpr double kSpin = 1.0471975511965976;

        WeaponBroadSword();
        // Its two hit areas, once it has its id on the map.
        void InitOnStage() override;
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t angle_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        std::vector<Sprite*> hitList_;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
    void CreateMeleeAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                           int32_t angle) override;

    // Both swords' areas hand their reports to the sword's own OnHit.
    static void ForwardHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                           RefObj<SendValue> payload, Sprite* owner, IndependenceHitarea* area);
};
