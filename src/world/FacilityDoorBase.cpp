/*
 * Runs the doors' three-state machine and holds routines shared by the facilities. Update passes
 * control to the subclass step for the current state. It also passes whether this is the first
 * update since construction, Open, Close or StartOpening, and clears that flag after the step. The
 * Facilities helpers play sound effects, read a generator row's parameters, test its check flag
 * and turn parameter text into numbers.
 */
#include "world/FacilityDoorBase.h"

#include "base/Log.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/SpriteGeneratorInfo.h"

#include <utility>

FacilityDoorBase::FacilityDoorBase(std::u16string openCloseSound)
    : openCloseSound_(std::move(openCloseSound)) {}

void FacilityDoorBase::Update() {
    // Read before the step and cleared after it, so each step sees true only on its first update
    // in a state.
    const bool first = firstFrame_;
    // Idle is tested by its bit, so both 4 and 6 run IdleStep; a state such as 0 runs no step.
    if (state_ & kIdleBit) {
        IdleStep(first);
    } else if (state_ == kClosing) {
        ClosingStep(first);
    } else if (state_ == kOpening) {
        OpeningStep(first);
    }
    firstFrame_ = false;
}

void FacilityDoorBase::StartOpening() {
    state_ = kOpening;
    firstFrame_ = true;
}

void FacilityDoorBase::Open() {
    StartOpening();
    // Open and Close play the sound only when one was given; StartOpening makes no sound.
    if (!openCloseSound_.empty()) {
        Facilities::PlayEffect(openCloseSound_);
    }
}

void FacilityDoorBase::Close() {
    state_ = kClosing;
    firstFrame_ = true;
    if (!openCloseSound_.empty()) {
        Facilities::PlayEffect(openCloseSound_);
    }
}

namespace Facilities {

void PlayEffect(const std::u16string& name) {
    PlaySoundOnce(SETable.Get(name));
}

ParamMap ParamsOf(const RefObj<SendValue>& value) {
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    // A value of any other type, or none, gives an empty map.
    return info ? info->params : ParamMap();
}

bool IsCheckFlagOn(const RefObj<SendValue>& info) {
    // A value that is not generator info means no flag, so the answer is false without any lookup.
    if (!dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(info.Get())) {
        return false;
    }
    ParamMap params = ParamsOf(info);
    const std::u16string name = GetParamOrDefault(params, u"check_flag_name", u"").GetString();
    const GameFlagDef* def = CommonUse::GetGameFlagDef();
    if (!def) {
        // A scene without flag definitions knows no flag names.
        LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)", name.c_str());
    }
    return IsFlagOn(GameFlags, def->GetFlagID(name));
}

int32_t NamedValue(ParamMap& params, const std::u16string& parameter,
                   std::initializer_list<std::pair<const char16_t*, int32_t>> names) {
    const std::u16string text = GetParamOrDefault(params, parameter, u"").GetString();
    // Names are compared exactly in list order and the first match wins; a missing parameter or
    // unlisted text gives 0. For example, with {u"left", 1} and {u"right", 2}, the text "right"
    // gives 2.
    for (const auto& [name, value] : names) {
        if (text == name) {
            return value;
        }
    }
    return 0;
}

} // namespace Facilities
