/*
 * Owns the kit's lifetime and the main loop. The constructor starts the kit and the RefObjCleaner
 * registry, and Start runs frames at 30 per second, each frame either the quit box or RunFrame.
 * RunFrame runs the map, collects and resolves hits, fades the music and updates the scene. A
 * scene switch is either immediate (SwitchSceneNow, which parks the old scene in replacedScenes_)
 * or queued (QueueNextScene, run at the start of the next frame by RunDeferredSwitch, which also
 * restarts the registry). The free functions reach the controller through the current scene or
 * CurrentController.
 */
#include "framework/EventController.h"

#include "GameKeys.h"
#include "archive/ArchiveKey.h"
#include "base/Log.h"
#include "base/RefObjCleaner.h"
#include "base/StringUtility.h"
#include "data/DXLCache.h"
#include "data/Sound.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

#include <cmath>

namespace {

constexpr int kScanEscape = 0x01;
constexpr int kScanEnter = 0x1C;
constexpr int kScanT = 0x14;

// The quit box's keys in the order they are tested, with what each chooses.
struct PauseKey {
    int scanCode;
    int choice;
};
// The first held key in this order wins: 1 ends the game, 2 resumes, 3 goes back to the title.
constexpr PauseKey kPauseKeys[] = {{kScanEnter, 1}, {kScanEscape, 2}, {kScanT, 3}};

struct PauseLine {
    int y;
    const char16_t* text;
};
constexpr PauseLine kPauseLines[] = {
    {12, u"ゲームを終了しますか？"},
    {42, u"ENTERキーを押すと、終了します。"},
    {62, u"Tキーを押すと、タイトルに戻ります。"},
    {82, u"ESCキーを押すと、再開します。"},
};

// A function-local static, so the hook exists whenever it is first used; an empty hook is never
// called.
std::function<bool(int)>& FrameHook() {
    static std::function<bool(int)> hook;
    return hook;
}

// Milliseconds from a to b on the kit's counter, which wraps at 2^31.
int32_t Elapsed(int32_t from, int32_t to) {
    // Masking keeps a wrapped span small: from 0x7FFFFFF0 to 0x10 gives 0x80000020 & 0x7FFFFFFF =
    // 32 ms.
    return static_cast<int32_t>((static_cast<uint32_t>(to) - static_cast<uint32_t>(from)) &
                                0x7FFFFFFFu);
}

// Constant-initialised, so the title's registration may run before or after this file's.
SceneFactory titleSceneFactory = nullptr;

// Falls back to CurrentController while no scene exists or the current scene has no controller
// yet.
EventController* ControllerOfCurrentScene() {
    if (CurrentScene && CurrentScene->GetController()) {
        return CurrentScene->GetController();
    }
    return CurrentController;
}

} // namespace

EventController::EventController() {
    DXLCache::InitDirectory();
    CurrentController = this;
    bool kitStarted = false;
    try {
        if (DxLib_Init() == -1) {
            LogFatal(u"DxLib_Init エラー");
        }
        // From here on the kit must be ended if a later step throws.
        kitStarted = true;
        // Failures of these settings are only logged; the game runs on.
        if (SetWindowUserCloseEnableFlag(0) == -1) {
            LogError(u"EventController::EventController SetWindowUserCloseEnableFlag error");
        }
        if (ChangeFont(u"メイリオ", -1) == -1) {
            LogError(u"EventController::EventController ChangeFont error");
        }
        if (ChangeFontType(2) == -1) {
            LogError(u"EventController::EventController ChangeFontType error");
        }
        // Begun last, so the catch below never has to end it.
        RefObjCleaner::Begin();
    } catch (...) {
        // No destructor runs for a constructor that throws: undo what was done here.
        if (kitStarted) {
            DxLib_End();
        }
        CurrentController = nullptr;
        DXLCache::Clear();
        throw;
    }
}

EventController::~EventController() {
    CurrentController = nullptr;
    // Ended only when begun.
    if (RefObjCleaner::IsBegun()) {
        RefObjCleaner::End();
    }
    if (DxLib_End() == -1) {
        LogFatal(u"DxLib_End エラー");
    }
    // The scene references are let go only after the kit has ended.
    scenePointer_ = nullptr;
    sendValue_.Release();
    scene_.Release();
    replacedScenes_.clear();
    DXLCache::Clear();
}

std::u16string EventController::GetArchiveKey() {
    return HexToString(kArchiveKeyHex);
}

std::u16string EventController::GetDataKey() {
    return HexToString(kBaseDataKeyHex);
}

void EventController::SetFpsDisplay(bool on, int x, int y) {
    fpsDisplay_ = on;
    fpsX_ = x;
    fpsY_ = y;
}

// Draws the box on every call and returns a choice only on a new press. keyLatch_ is shared with
// RunFrame, so the Escape press that opened the box must be released before Escape can resume.
int EventController::PauseMenu() {
    FillRectangle(2, 2, 298, 108, PackColor(1, 1, 1));
    DrawRectangle(2, 2, 298, 108, PackColor(255, 255, 255));
    if (QueryDefaultFontSize() != 16) {
        ChangeDefaultFontSize(16);
    }
    for (const PauseLine& line : kPauseLines) {
        DrawTextAt(12, line.y, line.text, PackColor(255, 255, 255), 0);
    }
    for (const PauseKey& key : kPauseKeys) {
        if (IsKeyDown(key.scanCode)) {
            if (keyLatch_) {
                return 0;
            }
            keyLatch_ = true;
            return key.choice;
        }
    }
    keyLatch_ = false;
    return 0;
}

// The base controller does nothing here, so choice 3 only resumes.
void EventController::ReturnToTitle() {}

void EventController::SetFrameHook(std::function<bool(int)> hook) {
    FrameHook() = std::move(hook);
}

void EventController::QueueNextScene(SceneFactory factory, SendValue* argument) {
    pendingFactory_ = factory;
    // Queuing the argument that is already pending keeps it rather than freeing it.
    if (argument != pendingArgument_.get()) {
        pendingArgument_.reset(argument);
    }
}

void EventController::StartCurrentScene() {
    EventExecuter* scene = scenePointer_;
    scene->Init();
    // A scene that replaced itself during its own set-up is not started.
    if (scenePointer_ == scene) {
        scene->Start();
    }
    if (scenePointer_ == scene) {
        scene->controller_ = this;
    }
}

void EventController::SwitchSceneNow(RefObj<EventExecuter> scene, RefObj<SendValue> value) {
    if (scene_.Get()) {
        // The old scene is parked rather than released, so a scene that switches from inside its
        // own call stays alive until RunDeferredSwitch clears the list.
        replacedScenes_.push_back(scene_);
    }
    scene_.Assign(scene);
    scenePointer_ = scene_.Get();
    sendValue_.Assign(value);
    // An empty scene, as QuitGame passes, leaves scenePointer_ null, and Start's loop ends at its
    // next check.
    if (scenePointer_) {
        StartCurrentScene();
    }
}

void EventController::RunDeferredSwitch() {
    // Taken out first: the argument lives through the new scene's Init and Start, and a switch
    // queued by them waits for the next frame instead of being dropped.
    SceneFactory factory = std::exchange(pendingFactory_, nullptr);
    std::unique_ptr<SendValue> argument = std::move(pendingArgument_);
    // The registry ends and begins again around dropping the parked scenes.
    RefObjCleaner::End();
    // Ended with the registry, together with the map they were switched away from.
    replacedScenes_.clear();
    RefObjCleaner::Begin();
    // The factory fills scene_ and sendValue_; the argument is freed when this function returns.
    factory(scene_, &sendValue_, argument.get());
    scenePointer_ = scene_.Get();
    if (scenePointer_) {
        StartCurrentScene();
    }
}

void EventController::RunFrame() {
    if (SetDrawScreen(kScreenBack) == -1) {
        LogError(u"EventController::Start SetDrawScreen error");
    }
    if (ClearDrawScreen() == -1) {
        LogError(u"EventController::Start ClearDrawScreen error");
    }
    // Needs a current scene, which Start checks before each RunFrame. Map, hit checker and sound
    // are fetched before the map runs, and a scene that QuitGame replaces stays parked and alive.
    MapBase* map = scenePointer_->GetRootMap();
    HitChecker* hits = scenePointer_->GetHitChecker();
    SoundController* sound = scenePointer_->GetSoundController();
    if (map) {
        map->Run();
    }
    if (hits && map) {
        hits->Collect(*map);
        hits->Resolve();
    }
    if (sound && sound->GetCurrentBGM()) {
        sound->FadeStep();
    }
    // The map's run may have ended the game (QuitGame) and with it the scene.
    if (scenePointer_) {
        scenePointer_->Update(sendValue_);
    }
    // Escape or a close request pauses once per press; the latch needs a release in between.
    if (IsKeyDown(kScanEscape) || PollCloseRequest(1)) {
        if (!keyLatch_) {
            paused_ = true;
            keyLatch_ = true;
        }
    } else {
        keyLatch_ = false;
    }
    if (fpsDisplay_) {
        DrawFps();
    }
    PresentFrame();
}

void EventController::DrawFps() {
    // Drawn dark, then white one pixel lower right, as a shadow.
    DrawFormattedText(fpsX_, fpsY_, PackColor(1, 1, 1), u"%3.2f", fpsValue_);
    DrawFormattedText(fpsX_ + 1, fpsY_ + 1, PackColor(255, 255, 255), u"%3.2f", fpsValue_);
}

void EventController::MeasureFps() {
    ++fpsFrameCount_;
    int32_t now = GetElapsedMilliseconds();
    int32_t span = Elapsed(fpsPeriodStart_, now);
    if (span >= 1000) {
        // For example, 31 frames over 1033 ms give 30.01.
        fpsValue_ = fpsFrameCount_ * 1000.0 / span;
        fpsPeriodStart_ = now;
        fpsFrameCount_ = 0;
    }
}

void EventController::Start(FirstSceneFactory firstScene) {
    std::u16string archiveKey = GetArchiveKey();
    if (SetDXArchiveKeyString(archiveKey.c_str()) == -1) {
        LogError(u"SetDXArchiveKeyString error");
    }
    frameRate_ = 30;
    firstScene(scene_);
    scenePointer_ = scene_.Get();
    if (scenePointer_) {
        StartCurrentScene();
    }

    fpsPeriodStart_ = GetElapsedMilliseconds();
    fpsFrameCount_ = 0;
    // At 30 frames a second the step is 33.33 ms and the base wait is 33.
    const double step = 1000.0 / frameRate_;
    const int32_t baseWait = static_cast<int32_t>(step);
    int cycle = 0;
    double accumulator = 0.0;
    for (int frame = 0;; ++frame) {
        // The hook gets the frame number, and false from it ends the loop.
        if (FrameHook() && !FrameHook()(frame)) {
            break;
        }
        // Ctrl+C or SIGTERM ends the game as the quit box's Enter does.
        if (QueryEndSignal() != 0) {
            break;
        }
        int32_t t0 = GetElapsedMilliseconds();
        // A queued switch runs before anything else in the frame, even while paused.
        if (pendingFactory_) {
            RunDeferredSwitch();
        }
        if (!scenePointer_) {
            break;
        }
        if (paused_) {
            // The quit box draws straight onto the front screen, without a present.
            if (SetDrawScreen(kScreenFront) == -1) {
                LogError(u"EventController::Start SetDrawScreen error(check of game end)");
            }
            int choice = PauseMenu();
            if (choice == 1) {
                break;
            }
            if (choice == 3) {
                ReturnToTitle();
            }
            if (choice == 2 || choice == 3) {
                paused_ = false;
            }
        } else {
            RunFrame();
        }

        // One extra millisecond on the frames where the accumulated fraction reaches a half
        // keeps the average at 1000/30 ms. Only the time spent since t0 counts, so a wrap of
        // the counter never turns into a long wait.
        int32_t extra = accumulator - std::floor(accumulator) >= 0.5 ? 1 : 0;
        int64_t wait = int64_t{baseWait} + extra - Elapsed(t0, GetElapsedMilliseconds());
        // A frame that ran late still waits 1 ms.
        WaitMilliseconds(wait < 0 ? 1 : static_cast<int>(wait));
        if (fpsDisplay_) {
            MeasureFps();
        }
        // The accumulator restarts every 1000 frames, so it never grows without bound.
        if (++cycle == 1000) {
            cycle = 0;
            accumulator = 0.0;
        } else {
            accumulator += step;
        }
    }
}

std::u16string EventControllerEx::GetDataKey() {
    return HexToString(kDataKeyHex);
}

void EventControllerEx::ReturnToTitle() {
    // With no title factory registered, this queues nothing to run.
    QueueNextScene(titleSceneFactory, nullptr);
}

DataKeySource* CurrentDataKeySource() {
    // Null while no controller exists.
    return CurrentController;
}

void SetTitleSceneFactory(SceneFactory factory) {
    titleSceneFactory = factory;
}

RefObj<EventExecuter>& CreateFirstScene(RefObj<EventExecuter>& scene) {
    if (!titleSceneFactory) {
        // Without a registered title scene there is no first scene to make.
        LogFatal(u"CreateFirstScene no title scene is registered");
    }
    titleSceneFactory(scene, nullptr, nullptr);
    return scene;
}

void ChangeSceneNow(RefObj<EventExecuter> scene, RefObj<SendValue> value) {
    if (EventController* controller = ControllerOfCurrentScene()) {
        controller->SwitchSceneNow(scene, value);
    }
}

void QueueSceneSwitch(SceneFactory factory, SendValue* argument) {
    if (EventController* controller = ControllerOfCurrentScene()) {
        controller->QueueNextScene(factory, argument);
        return;
    }
    // The argument is owned by the callee either way: with no controller it is freed here.
    delete argument;
    LogError(u"QueueSceneSwitch  no controller runs");
}

// Shaped as a callback: both parameters are ignored.
void ReturnToTitleAfterFade(void* /*context*/, RefObj<SendValue> /*value*/) {
    QueueSceneSwitch(titleSceneFactory, nullptr);
}

void QuitGame() {
    if (EventController* controller = ControllerOfCurrentScene()) {
        // An empty scene clears scenePointer_, so RunFrame skips Update and Start's loop ends at
        // its next check.
        controller->SwitchSceneNow(RefObj<EventExecuter>(), RefObj<SendValue>());
    }
}
