/*
 * Runs the option screen. Init prepares the menu scene. Start makes this the current scene, writes
 * the fixed labels, and adds the cursor and a fade-in to the map. Update then stores the input
 * words that the cursor reads each frame.
 */
#include "scenes/EventOption.h"

#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "scenes/MenuSceneInit.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr int32_t kFadeStep = 10;

// The fade-in has nothing to do on completion; this callback takes its arguments and returns.
void ReleaseOnly(void* /*context*/, RefObj<SendValue> /*value*/) {}

} // namespace

void EventOption::Init() {
    MenuSceneInit();
}

void EventOption::Start() {
    CurrentScene = this;
    MapBase* map = GetRootMap();
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        RefObjId id;
        drawer->AddText(id, u"- オプション -\n\n難易度：\nキーコンフィグ", nullptr, 1, map, 20, 255,
                        255, 255, 6, 100.0, 100.0, -0.1);
    }
    // Without a map the labels are still requested, but no cursor or fade is added, so nothing
    // acts on the keys.
    if (!map) {
        return;
    }
    map->AddSprite(RefObj<Sprite>(new Cursor));
    map->AddSprite(
        RefObj<Sprite>(new FadeInOut(FadeInOut::kIn, &ReleaseOnly, nullptr, kFadeStep, {})));
}

void EventOption::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    value.Release();
}

MapBase* EventOption::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventOption::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventOption::GetSoundController() {
    return &GlobalSoundController;
}

const char16_t* EventOption::DifficultyName(int32_t difficulty) {
    // Any value but 0 gives the easy name.
    return difficulty == 0 ? u"普通" : u"易しい";
}

void CreateOptionScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                       SendValue* /*argument*/) {
    scene = RefObj<EventExecuter>(new EventOption);
}

void QueueOptionAfterFade(void* /*context*/, RefObj<SendValue> /*value*/) {
    QueueSceneSwitch(&CreateOptionScene, nullptr);
}
