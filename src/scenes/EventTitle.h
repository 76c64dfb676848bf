// The title scene. For now it loads the game's tables, characters, map and sounds behind the
// loading text and shows the title map; the menu comes with the scenes.
#pragma once

#include "framework/EventController.h"
#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"

class EventTitle : public EventExecuter, public InstanceGenerator {
public:
    void Update(RefObj<SendValue> value) override;
    void Init() override;
    void Start() override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;
};

// The title factory: queued to come back to the title.
void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                      SendValue* argument);
