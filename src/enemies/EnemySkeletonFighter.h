// The skeletons: the fighter walks toward or away from the heroine and lunges at her swinging a
// club, a sprite of its own held in its right hand that hurts only during the lunge; the body
// never hurts. The gladiator (EnemySkeletonGladiator.h) adds a sweep that releases shock waves.
#pragma once

#include "enemies/EnemyBase.h"
#include "enemies/HitAreaRig.h"
#include "framework/InstanceGenerator.h"

#include <cstdint>
#include <string>

class EnemySkeletonFighter : public EnemyBase, public InstanceGenerator {
public:
    // The weapon in the hand: it follows the hand's point and angle, and two hit areas at its
    // grip and tip hurt the heroine while it is hittable.
    class Club : public Mover {
    public:
        explicit Club(EnemySkeletonFighter* owner);
        int32_t GetSpriteGroup() const override { return 8; }
        void Update() override;
        const HitAreaRig& GetRig() const { return rig_; }
        const std::u16string& GetImageName() const { return imageName_; }

    private:
        static void ForwardHit(const std::vector<Sprite*>& sprites,
                               const std::vector<HitInfo>& infos, RefObj<SendValue> payload,
                               Sprite* owner, IndependenceHitarea* area);
        bool OwnerInMap(bool alsoQueued) const;

        EnemySkeletonFighter* owner_;
        RefObjId ownerId_;
        HitAreaRig rig_;
        std::u16string imageName_;
    };

    static constexpr double kScale = 1.2;
    static constexpr double kWalkSpeed = 3.0;
    static constexpr double kLungeSpeed = 8.0;
    static constexpr double kLungeSlowing = 0.95;

    EnemySkeletonFighter();

    // The club follows the hand after every step.
    void Update() override;
    // Makes the club.
    void InitOnStage() override;

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override { DammageImageStep(first); }
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;
    void AfterDeadStep(bool first) override { NoOperation(first); }
    std::u16string GetDisplayName() const override { return u"スケルトンファイター"; }

    const std::u16string& GetAction() const { return action_; }
    void SetAction(std::u16string_view action) {
        action_ = action;
        frameCounter_ = 0;
    }
    double GetSpeed() const { return speed_; }
    Club* GetClub() const { return club_; }

protected:
    int32_t frameCounter_ = 0;
    std::u16string action_;

private:
    void Lunge();
    void FallDown();
    void PlaceClub();
    void SetClubHittable(bool on);

    int32_t stepCounter_ = 0;
    double speed_ = 0.0;
    double vy_ = 0.0;
    Club* club_ = nullptr;
};
