// The water balloon: thrown in an arc, it bursts on an enemy, a wall or the floor into a splash
// that wets every enemy inside it, once a frame, with the Water attribute.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "items/ItemExtensionProc.h"
#include "items/LobbedEntity.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class ItemWaterBalloon : public ItemExtensionProc, public InstanceGenerator {
public:
    class WaterBalloonEntity : public LobbedEntity, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemWaterBalloon::WaterBalloonEntity";
        static constexpr double kSpeedX = 4.0;
        static constexpr double kSpeedY = -5.0;

        // Plays "throw2".
        WaterBalloonEntity();
        void Update() override;
        // The first enemy touched takes 1, then the balloon bursts.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;

    private:
        void Burst();
    };

    class WaterBalloonSplash : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemWaterBalloon::WaterBalloonSplash";
        static constexpr uint8_t kAlpha = 160;
        static constexpr int32_t kWater = 2;

        WaterBalloonSplash();
        void Update() override;
        // Every mover inside takes 1; the splash stays.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetAttribute() const override { return kWater; }

    private:
        int32_t counter_ = 0;
    };

    void CreateRangedAttack(RefObj<WeaponBase>& out, Heroine* user, int32_t launchPart,
                            int32_t angle) override;
};
