// The torch in flight: a low arc that bursts into fire on a wall, the floor or the first enemy
// it touches; the fire then runs along the ground in a chain of six, 16 pixels apart, each
// burning with the torch item's own power and the Fire attribute.
#pragma once

#include "framework/MemPool.h"
#include "items/WeaponBase.h"

#include <cstdint>
#include <vector>

class WeaponTorch : public WeaponBase, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "WeaponTorch";
    static constexpr double kSpeedX = 3.0;
    static constexpr double kGravity = 0.75;
    static constexpr double kSpeedY = -4.0;
    static constexpr double kSquatSpeedY = -2.0;
    static constexpr int32_t kSpread = 5;

    class TorchFire : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "WeaponTorch::TorchFire";
        static constexpr double kSpacing = 16.0;
        static constexpr double kFall = 8.0;
        static constexpr int32_t kFire = 1;

        TorchFire();
        void Update() override;
        // Strikes everything it touches once, then burns on without striking.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetAttribute() const override { return kFire; }

        // spread: how many more fires this one starts.
        void Kindle(int32_t spread, int32_t angle, int32_t power);
        int32_t GetSpread() const { return spread_; }
        int32_t GetPower() const { return power_; }

    private:
        int32_t counter_ = 0;
        int32_t spread_ = 0;
        int32_t angle_ = 0;
        int32_t power_ = 0;
        int32_t hitsLeft_ = 1;
    };

    // Plays "throw2".
    WeaponTorch();
    void Update() override;
    // Touching an enemy sets the torch alight there; the torch itself deals no damage.
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;

    void Launch(int32_t angle, int32_t power, bool squat);
    double GetVy() const { return vy_; }
    int32_t GetPower() const { return power_; }

private:
    // The torch leaves the map and the first fire takes its place.
    void Ignite();

    double vy_ = 0.0;
    int32_t counter_ = 0;
    int32_t angle_ = 0;
    int32_t power_ = 0;
};
