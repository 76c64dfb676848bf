// A coloured, animated barrier that blocks the way until a script sends it "clear"; it then
// fades out and leaves the map.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

class MagicBarrier : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    static constexpr uint8_t kAlpha = 200;

    explicit MagicBarrier(const RefObj<SendValue>& info = RefObj<SendValue>());

    // ActionableInCommandMode, Flicker and Mover.
    int32_t GetSpriteGroup() const override { return 0xA08; }
    void Update() override;

    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    // 0 white, 1 blue, 2 green, 3 red.
    int32_t GetColour() const { return colour_; }
    bool IsClearing() const { return clearing_ == 1; }

private:
    int32_t colour_ = 0;
    int32_t counter_ = 0;
    int32_t clearing_ = 0;
};
