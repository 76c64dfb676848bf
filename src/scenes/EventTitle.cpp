#include "scenes/EventTitle.h"

#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "kit/kit.h"

void EventTitle::Init() {
    CurrentScene = this;
    CurrentScenarioScene = nullptr;
    CommonUse::SetDefaultKeyConfig();
    CommonUse::ReadKeyConfigFile();
    CommonUse::LoadGameOption();

    // The loading steps that exist so far; the text is drawn at 0% and after each of them.
    RefObj<SendValue> loading(new CommonUse::ShowNowLoadingInfo(0, 5, true));
    CommonUse::PresentLoadingProgress(loading, false);
    InstanceGenerator::Initialize();
    CommonUse::PresentLoadingProgress(loading);
    RefObj<Sound> music;
    SelectEventBGM(music, this);
    CommonUse::SetEventBGM(music);
    CommonUse::PresentLoadingProgress(loading);
    if (SETable.Empty()) {
        LoadSETable();
    }
    CommonUse::PresentLoadingProgress(loading);
    // Effects are looked up by name without a player.
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>());
    CommonUse::PresentLoadingProgress(loading);
    LoadGalleryFlag();
    CommonUse::PresentLoadingProgress(loading);
}

void EventTitle::Start() {
    // The music starts where the title's opening fade will end; a title without music leaves
    // the current music playing.
    GlobalSoundController.SetBGM(CommonUse::GetEventBGM(), true);
}

SoundController* EventTitle::GetSoundController() {
    return &GlobalSoundController;
}

void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                      SendValue* /*argument*/) {
    scene = RefObj<EventExecuter>(new EventTitle);
}
