// The lightning saver: a blade of light that flies straight through enemies, damaging each once
// and leaving a crackling spark at each, which damages whatever it touches every frame.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemLightningSaver : public ItemExtensionProc, public InstanceGenerator {
public:
    // AttributeDefClass Light.
    static constexpr int32_t kLight = 16;

    class LightningSaver : public WeaponBase, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemLightningSaver::LightningSaver";
        static constexpr double kSpeed = 10.0;

        LightningSaver();
        void Update() override;
        // Each mover once, with a spark where it was met; a hit does not stop the blade.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetAttribute() const override { return kLight; }

        void Aim(int32_t angle);
        double GetVx() const { return vx_; }
        double GetVy() const { return vy_; }

    private:
        int32_t angle_ = 0;
        double vx_ = 0.0, vy_ = 0.0;
        std::vector<Sprite*> hitList_;
    };

    // Grows, holds and shrinks, hitting every enemy inside it every frame.
    class LightningEffect : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemLightningSaver::LightningEffect";
        enum State : int32_t { kGrowing = 0, kHolding = 1, kShrinking = 2 };
        static constexpr double kScaleStep = 0.1;
        static constexpr double kFullScale = 1.0;
        static constexpr int32_t kHold = 30;

        LightningEffect();
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetAttribute() const override { return kLight; }
        int32_t GetState() const { return state_; }
        // The player's level / 5 + 1.
        static int32_t Power();

    private:
        int32_t animCounter_ = 0;
        int32_t holdCounter_ = 0;
        int32_t state_ = kGrowing;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
