// Base of every scene. The controller creates a scene, runs its Init and Start, and then calls
// Update once a frame.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"

class EventController;
class HitChecker;
class MapBase;
class SoundController;

class EventExecuter {
public:
    virtual ~EventExecuter();
    // The scene's work for one frame, with the controller's send value.
    virtual void Update(RefObj<SendValue> value) { (void)value; }
    // The scene's loading, run right after creation.
    virtual void Init() {}
    virtual void Start() = 0;
    virtual MapBase* GetRootMap() = 0;
    virtual HitChecker* GetHitChecker() = 0;
    virtual SoundController* GetSoundController() = 0;

    // Set by the controller once Init and Start have returned; null before.
    EventController* GetController() const { return controller_; }

private:
    friend class EventController;
    EventController* controller_ = nullptr;
};
