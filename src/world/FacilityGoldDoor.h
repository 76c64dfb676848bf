// A gold door that blocks the way until a script sends it "Break": it then bursts into seven
// pooled pieces, one from each part point of its picture, and leaves the map.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class FacilityGoldDoor : public TFCommandMoverCommon, public Mover, public InstanceGenerator {
public:
    static constexpr double kGravity = 0.75;

    class Flagment : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "FacilityGoldDoor::Flagment";

        Flagment();
        // ActionableInCommandMode and Mover.
        int32_t GetSpriteGroup() const override { return 0x808; }
        void Update() override;

        double GetVelocityX() const { return velocityX_; }
        double GetVelocityY() const { return velocityY_; }

    private:
        double velocityX_ = 0.0;
        double velocityY_ = 0.0;
    };

    explicit FacilityGoldDoor(const RefObj<SendValue>& info = RefObj<SendValue>());

    // Flicker and Mover.
    int32_t GetSpriteGroup() const override { return 0x208; }
    void Update() override;

    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    // It runs no script.
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}
};
