// The scene that runs while a game over is shown. It is switched in at once over the scenario
// scene where the player fell, so the old map keeps running and being drawn under the game-over
// picture; the scene itself only fades the music out and keeps the input words fresh. The way
// back to play is the player heroine's.
#pragma once

#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"

class EventGameover : public EventExecuter, public InstanceGenerator {
public:
    // Reads the input words.
    void Update(RefObj<SendValue> value) override;
    // Fades the music out when there is any.
    void Start() override;
    // The old scenario scene's map, hit checker and music, which the global handles still hold.
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;
};
