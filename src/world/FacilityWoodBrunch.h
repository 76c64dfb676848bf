// A branch that blocks the way until a torch's fire touches it: it then blinks among flames that
// flare up around it and disappears 60 frames later.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "framework/SendValue.h"

class FacilityWoodBrunch : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kBurnFrames = 60;

    // Tells the torch weapon's fire (WeaponTorch::TorchFire, by run-time type) from other
    // attackers. The torch installs it; until then nothing sets the branch on fire.
    using AttackerTest = bool (*)(const Sprite& attacker);
    static void InstallTorchFireTest(AttackerTest test);

    // One flame around the burning branch, gone when its animation ends.
    class Fire : public Mover {
    public:
        Fire();
        void Update() override;

    private:
        int32_t counter_ = 0;
    };

    // What the flame spawner receives: the branch's map id, since a second touch's flames go on
    // after the branch has left the map.
    class SendValEx : public SendValue {
    public:
        explicit SendValEx(RefObjId branch) : branch(branch) {}
        RefObjId branch;
    };

    explicit FacilityWoodBrunch(const RefObj<SendValue>& info = RefObj<SendValue>());

    // Flicker, Enemy and Mover.
    int32_t GetSpriteGroup() const override { return 0x288; }
    void Update() override;
    // Every hit counts as taken; only a torch's fire does something.
    bool OnDammaged(Sprite* attacker, int32_t power) override;

    bool IsBurning() const { return burning_ == 1; }
    int32_t GetBurnCounter() const { return burnCounter_; }

private:
    static void SpawnFlame(RefObj<SendValue> value);

    static AttackerTest isTorchFire_;
    int32_t burnCounter_ = 0;
    int32_t burning_ = 0;
};
