// The title scene. For now it loads what exists and shows the loading text; the menu comes
// with the scenes.
#pragma once

#include "framework/EventController.h"
#include "framework/EventExecuter.h"

class EventTitle : public EventExecuter {
public:
    void Init() override;
    void Start() override;
    MapBase* GetRootMap() override { return nullptr; }
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override;
};

// The title factory: queued to come back to the title.
void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                      SendValue* argument);
