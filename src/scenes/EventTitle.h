// The title scene. For now it loads the game's tables, characters, map and sounds behind the
// loading text and shows the title map, and its decide key starts a new game; the menu comes
// with the scenes.
#pragma once

#include "framework/EventController.h"
#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"

class EventTitle : public EventExecuter, public InstanceGenerator {
public:
    void Init() override;
    void Start() override;
    // Reads the input words; a new press of the decide key starts a new game.
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;

private:
    // The decide key was held in the last frame: a key held into the title starts nothing.
    bool decideHeld_ = true;
};

// The title factory: queued to come back to the title.
void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                      SendValue* argument);
