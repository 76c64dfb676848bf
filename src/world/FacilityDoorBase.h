// The base of the doors: a mover with three states (idle, opening, closing) whose update runs the
// step of the state, telling it whether the state has just changed. Also the small routines the
// facilities share: their sound effects and their game flags.
#pragma once

#include "data/ThreeTypesHolder.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class FacilityDoorBase : public Mover {
public:
    // The state is tested as flag values: 4 marks idle (6 at construction), 1 opening and 2
    // closing, so idle counts as "closing" for the automatic door's hit rule.
    static constexpr int32_t kOpening = 1;
    static constexpr int32_t kClosing = 2;
    static constexpr int32_t kIdleBit = 4;
    static constexpr int32_t kIdle = 6;

    // The sound effect that Open and Close play; none when empty.
    explicit FacilityDoorBase(std::u16string openCloseSound = u"");

    // ActionableInCommandMode, Facility and Mover.
    int32_t GetSpriteGroup() const override { return 0x828; }
    void Update() override;

    // Also called by the heroine's "#door_open" and "#door_close".
    virtual void Open();
    virtual void Close();

    int32_t GetState() const { return state_; }
    bool IsFirstFrame() const { return firstFrame_; }

protected:
    virtual void OpeningStep(bool firstFrame) = 0;
    virtual void ClosingStep(bool firstFrame) = 0;
    virtual void IdleStep(bool firstFrame) = 0;

    void SetState(int32_t state) { state_ = state; }
    // Open without the sound.
    void StartOpening();

private:
    std::u16string openCloseSound_;
    bool firstFrame_ = true;
    int32_t state_ = kIdle;
};

namespace Facilities {

// Depth of the facilities: between chip layers 2 and 3.
constexpr double kDepth = 0.0001;

// Plays the sound effect once when the table has it; a missing name plays nothing.
void PlayEffect(const std::u16string& name);
// The generator row's parameters, empty for an object made without them.
ParamMap ParamsOf(const RefObj<SendValue>& value);
// Whether the game flag named by the generator row's check_flag_name is 1; a missing or unknown
// name ends the process. An object made without a generator row has no flag: false.
bool IsCheckFlagOn(const RefObj<SendValue>& info);
// The value of the parameter's text in the table (exact names), or 0.
int32_t NamedValue(ParamMap& params, const std::u16string& parameter,
                   std::initializer_list<std::pair<const char16_t*, int32_t>> names);

// The creation function of a facility made by name from its generator row.
template <class T> RefObj<InstanceGenerator> Create(RefObj<SendValue> value) {
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new T(value)));
}

} // namespace Facilities
