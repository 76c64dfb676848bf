// One coin on the map, taken from the scene's pool: it spins, is taken in any action mode and
// even in the air, and blinks out after 15 seconds when nobody takes it.
#pragma once

#include "framework/MemPool.h"
#include "items/ItemEntity.h"

#include <cstdint>

class ItemCoin {
public:
    class CoinEntity : public ItemEntity, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "ItemCoin::CoinEntity";
        // The frame of its life from which it blinks, and the one in which it goes.
        static constexpr int32_t kBlinkFrom = 390;
        static constexpr int32_t kLifetime = 450;

        CoinEntity() = default;

        void AnimateAirborne(bool firstFrame) override;
        void AnimateLanded(bool firstFrame) override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        void PickUp(Heroine* heroine) override;

        int32_t GetLife() const { return life_; }

    private:
        int32_t counter_ = 0;
        int32_t life_ = 0;
    };
};
