// A cloud of 20 faint puffs coming from a part of its owner, one a frame, with an optional sound
// at the first; made by name from a script, which then makes the position base its owner.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>

class SendValue;

class EffectFart : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kPuffCount = 20;
    // The pictures: the yellow puff, and the white one of color "white".
    static constexpr int32_t kPicture = 91;
    static constexpr int32_t kWhitePicture = 92;

    class FartEntity : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "EffectFart::FartEntity";

        FartEntity();
        void Update() override;
        int32_t GetSpriteGroup() const override { return 0x808; }

        void Launch(double velocityX, double velocityY, int32_t picture);
        double GetVelocityX() const { return velocityX_; }
        double GetVelocityY() const { return velocityY_; }

    private:
        int32_t counter_ = 0;
        double velocityX_ = 0.0;
        double velocityY_ = 0.0;
        double rise_ = 0.0;
        int32_t picture_ = kPicture;
    };

    // Reads se_name, fit_parts, max_degree and color from the generator info, when given.
    explicit EffectFart(const RefObj<SendValue>& info = RefObj<SendValue>());
    void Update() override;
    int32_t GetSpriteGroup() const override { return 0x808; }

    int32_t GetSpread() const { return spread_; }
    int32_t GetPart() const { return part_; }
    int32_t GetPicture() const { return picture_; }

private:
    int32_t counter_ = 0;
    int32_t part_ = 6;
    std::u16string soundName_;
    int32_t puffCount_ = kPuffCount;
    int32_t period_ = 1;
    int32_t spread_ = 90;
    int32_t picture_ = kPicture;
};
