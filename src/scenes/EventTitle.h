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
    // Reads the input words; a new press of the decide key starts a new game, except while the
    // load window is on the map.
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;

    // "続ける": the window of the ten slots in load mode (Z and X) over the title, which takes
    // no key until the window has left the map. Choosing a slot loads the game and changes the
    // scene; cancelling returns to the title.
    void OpenLoadWindow();
    RefObjId GetLoadWindowId() const { return loadWindowId_; }

private:
    // The decide key was held in the last frame: a key held into the title starts nothing.
    bool decideHeld_ = true;
    // The load window this scene opened; none when it has none open.
    RefObjId loadWindowId_;
};

// The title factory: queued to come back to the title.
void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                      SendValue* argument);
