#include "scenes/EventTitle.h"

#include "framework/Globals.h"
#include "kit/kit.h"

void EventTitle::Init() {
    CurrentScene = this;
    SetDrawScreen(kScreenBack);
    ClearDrawScreen();
    ChangeDefaultFontSize(12);
    DrawFormattedText(10, 10, PackColor(255, 255, 255), u"LOADING... (%d%%)", 100);
    PresentFrame();
    WaitMilliseconds(1);
}

void EventTitle::Start() {}

void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                      SendValue* /*argument*/) {
    scene = RefObj<EventExecuter>(new EventTitle);
}
