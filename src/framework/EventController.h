// The main loop and the scene switcher: owns the kit's life, runs the running scene at 30
// frames a second, replaces it on request and shows the quit box that Escape or the window's
// close button opens.
#pragma once

#include "base/RefObj.h"
#include "data/DataGlobals.h"
#include "framework/EventExecuter.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Makes the next scene into the handle, given the send-value handle and the pending argument
// (or null). It must always produce a scene.
using SceneFactory = void (*)(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                              SendValue* argument);
// Fills the handle with the first scene and returns it.
using FirstSceneFactory = RefObj<EventExecuter>& (*)(RefObj<EventExecuter>& scene);

class EventController : public DataKeySource {
public:
    // Prepares "dxlcsh", starts the kit and begins the object registry. A kit that does not
    // start ends the process.
    EventController();
    virtual ~EventController();
    EventController(const EventController&) = delete;
    EventController& operator=(const EventController&) = delete;

    virtual std::u16string GetArchiveKey();
    std::u16string GetDataKey() override;
    virtual void SetFpsDisplay(bool on, int x, int y);
    // Draws the quit box and reads its keys: 0 nothing, 1 quit, 2 resume, 3 back to the title.
    virtual int PauseMenu();
    virtual void ReturnToTitle();

    // Runs the whole game; returns when the quit box or an end signal (QueryEndSignal) ends it, or
    // when no scene is left.
    void Start(FirstSceneFactory firstScene);
    // Replaces the scene at once, without ending the registry; an empty scene ends the loop at
    // the top of the next frame. The replaced scene lives on until the next deferred switch: its
    // map's sprites and its own running code may still reach it.
    void SwitchSceneNow(RefObj<EventExecuter> scene, RefObj<SendValue> value);
    // Queues a deferred switch for the top of the next frame; the controller owns the argument.
    // A later queuing replaces an earlier one and deletes its argument.
    void QueueNextScene(SceneFactory factory, SendValue* argument);

    // Called at the top of every frame with the number of frames run so far; returning false
    // ends the loop there. For the play-test driver; the game sets none.
    static void SetFrameHook(std::function<bool(int frame)> hook);

private:
    // Init, then Start, then the back-pointer, for a scene that has just become current.
    void StartCurrentScene();
    void RunDeferredSwitch();
    // One frame that is not paused, up to and including the flip; there is a scene.
    void RunFrame();
    void DrawFps();
    void MeasureFps();

    RefObj<EventExecuter> scene_;
    std::vector<RefObj<EventExecuter>> replacedScenes_;
    EventExecuter* scenePointer_ = nullptr;
    RefObj<SendValue> sendValue_;
    SceneFactory pendingFactory_ = nullptr;
    bool fpsDisplay_ = false;
    int32_t fpsPeriodStart_ = 0;
    int32_t fpsFrameCount_ = 0;
    double fpsValue_ = 0.0;
    int32_t fpsX_ = 0, fpsY_ = 0;
    int32_t frameRate_ = 0;
    bool paused_ = false;
    bool keyLatch_ = false;
    std::unique_ptr<SendValue> pendingArgument_;
};

// The game's controller: its own data key, and the title as the way back.
class EventControllerEx : public EventController {
public:
    std::u16string GetDataKey() override;
    void ReturnToTitle() override;
};

// How the title scene is made; the title registers it when the program starts, so that the
// controller knows its first scene without knowing the scenes.
void SetTitleSceneFactory(SceneFactory factory);
// Makes the title scene.
RefObj<EventExecuter>& CreateFirstScene(RefObj<EventExecuter>& scene);
// Immediate switches through the controller of the running scene.
void ChangeSceneNow(RefObj<EventExecuter> scene, RefObj<SendValue> value);
// A deferred switch through the controller of the running scene, which owns the argument from
// here on (deleted at once when there is no controller).
void QueueSceneSwitch(SceneFactory factory, SendValue* argument);
// A fade-out's completion callback (FadeInOut): the title replaces the running scene at the start
// of the next frame; an argument queued before is dropped.
void ReturnToTitleAfterFade(void* context, RefObj<SendValue> value);
void QuitGame();
