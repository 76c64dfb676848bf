// The mage: a floating magician that drifts after the heroine and casts wind blades. A blade
// forms in its right hand, waits there until the casting animation releases it, then flies
// straight at where the heroine stood.
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/EnemyShot.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemyMage : public EnemyBase, public InstanceGenerator {
public:
    static constexpr double kGlide = 0.95;
    static constexpr double kPull = 0.1;
    static constexpr double kTopSpeed = 3.0;
    static constexpr int32_t kDammageFrames = 4;
    static constexpr int32_t kDeathFrames = 8;

    // A wind blade: forming (0) and held (1) in the caster's hand, flying (2), fading (3).
    class WindMagic : public EnemyShot {
    public:
        enum BladeState : int32_t { kForming = 0, kHeld = 1, kFlying = 2, kFading = 3 };
        static constexpr double kSpeed = 5.0;
        static constexpr int32_t kFade = 20;
        static constexpr int32_t kSoundPeriod = 15;

        // The power of "EnemyMage"'s row.
        WindMagic();
        void Update() override;
        // The first sprite hit is hurt; the blade fades whether or not it took the hit.
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
        int32_t GetBladeState() const { return state_; }

    private:
        void StartFading();
        void StandInHand();

        EnemyMage* caster_ = nullptr;
        RefObjId casterId_;
        bool started_ = false;
        double flightCos_ = 0.0, flightSin_ = 0.0;
        int32_t soundTimer_ = 0;
    };

    EnemyMage();
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"魔術師"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        actionCounter_ = 0;
    }
    bool IsReleased() const { return release_; }
    void SetReleased(bool on) { release_ = on; }
    double GetSpeedX() const { return speedX_; }
    double GetSpeedY() const { return speedY_; }
    void SetSpeed(double x, double y) {
        speedX_ = x;
        speedY_ = y;
    }

private:
    void Glide();
    void Home();
    void Cast();
    void Stop(bool first);

    std::u16string action_ = u"Wait";
    int32_t actionCounter_ = 0;
    int32_t stepCounter_ = 0;
    double speedX_ = 0.0, speedY_ = 0.0;
    bool release_ = false;
};
