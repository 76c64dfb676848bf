/*
 * Registers EventGameover and gives it its behaviour. Each update stores the input words and
 * releases the value it was handed, and Start fades the music only when some is playing. The map,
 * hit checker and sound controller it reports are the global ones.
 */
#include "scenes/EventGameover.h"

#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "scenes/EventScenarioCommon.h"

namespace {

void RegisterGameover() {
    InstanceGenerator::Register<EventGameover>(u"EventGameover");
}

const InstanceGenerator::Registrar registrar(&RegisterGameover);

} // namespace

void EventGameover::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    value.Release();
}

void EventGameover::Start() {
    if (GlobalSoundController.GetCurrentBGM()) {
        GlobalSoundController.StartFadeOut();
    }
}

MapBase* EventGameover::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventGameover::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventGameover::GetSoundController() {
    return &GlobalSoundController;
}
