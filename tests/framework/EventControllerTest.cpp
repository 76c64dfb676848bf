/*
 * Runs the event controller's game loop in the headless kit with scripted test scenes and checks
 * what it did. Each test sets the firstInit and firstUpdate hooks, then runs a controller built
 * from MakeFirst. Scenes, values and the TracingController append to the shared events list and
 * trace string, which the test compares with expected sequences. A frame hook set with
 * EventController::SetFrameHook decides how many frames run and can press keys or request a close
 * on chosen frames. The fixture resets these globals and hooks around each test so that no state
 * reaches the next one.
 */
#include "framework/EventController.h"

#include "base/Log.h"
#include "base/RefObjCleaner.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "scenes/EventTitle.h"

#include "SampleData.h"
#include "TempDir.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// What happened, in order: scene events as "name.Init", "name.Start", "~name", and so on.
std::vector<std::string> events;
// One letter per frame of the quit-box runs: U a scene update, P a quit-box frame, T back to the
// title, I a scene's Init.
std::string trace;

// Thrown by the end-process hook installed in SetUp, so a path that would end the process unwinds
// into the test instead, where EXPECT_THROW can catch it.
struct Ended : std::runtime_error {
    Ended() : std::runtime_error("EndProcess") {}
};

// Records its destruction as "~name", so a test can see exactly when an argument handed to a scene
// switch is released.
struct Value : SendValue {
    explicit Value(std::string n) : name(std::move(n)) {}
    ~Value() override { events.push_back("~" + name); }
    std::string name;
};

// Records "~probe" when destroyed; tests create one during a scene's Init to see when objects made
// by a scene are released compared with the scene itself.
struct Probe {
    ~Probe() { events.push_back("~probe"); }
};

// A scene whose steps the test fills in.
class TestScene : public EventExecuter {
public:
    explicit TestScene(std::string name) : name_(std::move(name)) {}
    // The "~name" entry shows when the controller lets go of a scene.
    ~TestScene() override { events.push_back("~" + name_); }
    void Init() override {
        // Init sets CurrentScene to this scene, so a test that later expects nullptr is checking
        // that the controller clears it once the scenes are gone.
        CurrentScene = this;
        trace += 'I';
        events.push_back(name_ + ".Init");
        if (onInit) {
            onInit(*this);
        }
    }
    void Start() override {
        // Adds " with controller" only when GetController() is non-null at Start, so the expected
        // logs also fix whether the controller is attached by then.
        events.push_back(name_ + ".Start" + (GetController() ? " with controller" : ""));
    }
    void Update(RefObj<SendValue> value) override {
        trace += 'U';
        // The count is raised before onUpdate runs, so a hook that tests updates == 1 acts on the
        // scene's first Update.
        ++updates;
        if (onUpdate) {
            onUpdate(*this, value);
        }
    }
    // These three getters return nullptr, so a test scene supplies no map, hit checker or sound
    // controller.
    MapBase* GetRootMap() override { return nullptr; }
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override { return nullptr; }

    // Each hook is empty by default and is called only when it has been set.
    std::function<void(TestScene&)> onInit;
    std::function<void(TestScene&, RefObj<SendValue>&)> onUpdate;
    int updates = 0;

private:
    std::string name_;
};

// The first scene the runs start with; the test sets it up before Start.
std::function<void(TestScene&)> firstInit;
// MakeFirst copies both hooks into each new first scene, so changing them after the scene is made
// has no effect on it.
std::function<void(TestScene&, RefObj<SendValue>&)> firstUpdate;

// The factory given to Start: it builds a fresh "first" scene with the current hooks, stores it
// through the caller's reference and returns that same reference.
RefObj<EventExecuter>& MakeFirst(RefObj<EventExecuter>& scene) {
    auto* s = new TestScene("first");
    s->onInit = firstInit;
    s->onUpdate = firstUpdate;
    scene = RefObj<EventExecuter>(s);
    return scene;
}

// Set by MakeSecond and read by the second scene's Init, which logs whether it received an
// argument.
SendValue* argumentSeen = nullptr;
void MakeSecond(RefObj<EventExecuter>& scene, RefObj<SendValue>*, SendValue* argument) {
    // The live count is logged at the moment the factory runs; the deferred-switch test expects 0,
    // which shows that the old scene and its probe have ended before the new scene is built.
    events.push_back("factory, registry holds " + std::to_string(RefObjCleaner::LiveCount()));
    argumentSeen = argument;
    auto* s = new TestScene("second");
    s->onInit = [](TestScene&) {
        events.push_back(argumentSeen ? "argument alive in Init" : "no argument");
    };
    scene = RefObj<EventExecuter>(s);
}
// Ignores both arguments; it serves as the target of later switches and of TracingController's way
// back to the title.
void MakeThird(RefObj<EventExecuter>& scene, RefObj<SendValue>*, SendValue*) {
    scene = RefObj<EventExecuter>(new TestScene("third"));
}

// Logs the quit box's frames and the way back to the title into the trace.
class TracingController : public EventControllerEx {
public:
    int PauseMenu() override {
        // Logs one P per call and then defers to the base class, so the trace counts quit-box
        // frames without changing the box's behaviour.
        trace += 'P';
        return EventControllerEx::PauseMenu();
    }
    void ReturnToTitle() override {
        trace += 'T';
        QueueNextScene(&MakeThird, nullptr);
    }
};

class Controller : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        trace.clear();
        firstInit = nullptr;
        firstUpdate = nullptr;
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
        // Makes any request to end the process throw Ended, which unwinds back into the test.
        SetEndProcessHook([] { throw Ended(); });
    }
    void TearDown() override {
        EventController::SetFrameHook(nullptr);
        SetEndProcessHook(nullptr);
        kit::headless::OnWait(nullptr);
        kit::headless::ClearFailures();
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        kit::headless::ReleaseAllKeys();
        // Consumes a close request that may still be pending; QuitBoxKeys does the same before
        // each of its cases.
        PollCloseRequest(1);
    }
    // Runs the game from the first test scene until it ends or frameLimit frames have run.
    std::vector<int> Run(int frameLimit) {
        std::vector<int> waits;
        // One entry per frame: FramesArePacedToThirtyASecond expects 2000 waits after Run(2000).
        kit::headless::OnWait([&](int ms) { waits.push_back(ms); });
        // The hook receives each frame's number, and returning false once it reaches frameLimit
        // ends the loop, so Run(5) runs frames 0 to 4.
        EventController::SetFrameHook([=](int frame) { return frame < frameLimit; });
        {
            // The controller lives in its own scope, so its destructor, which produces the final
            // "~scene" events, runs before the waits are returned.
            TracingController controller;
            controller.Start(&MakeFirst);
        }
        kit::headless::OnWait(nullptr);
        return waits;
    }
    std::string Log() const { return TempDir::Read(dir_.Path() / "gamelog.txt"); }

    TempDir dir_;
};

} // namespace

// Updates are counted from 1, so update 1500 belongs to frame index 1499 and its wait is found at
// waits[1499]; in the same way, update 1503 maps to waits[1502].
TEST_F(Controller, FramesArePacedToThirtyASecond) {
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 1500) {
            kit::headless::AdvanceClock(40); // this frame overran
        } else if (s.updates == 1503) {
            kit::headless::AdvanceClock(33); // exactly on time (a frame with no extra ms)
        }
    };
    std::vector<int> waits = Run(2000);
    ASSERT_EQ(waits.size(), 2000u);
    EXPECT_EQ(std::vector<int>(waits.begin(), waits.begin() + 6),
              (std::vector<int>{33, 33, 34, 33, 33, 34}));
    EXPECT_EQ(std::count(waits.begin(), waits.begin() + 1000, 34), 531);
    EXPECT_EQ(std::vector<int>(waits.begin() + 1000, waits.begin() + 1003),
              (std::vector<int>{33, 33, 34}))
        << "the cycle starts again after 1000 frames";
    EXPECT_EQ(waits[1499], 1);
    EXPECT_EQ(waits[1502], 0);
}

TEST_F(Controller, ACounterWrapNeverMakesALongWait) {
    // Puts the headless counter 100 below the largest int, so ten frames of about 33 ms carry it
    // past the wrap.
    kit::headless::Use(0x7FFFFFFF - 100);
    std::vector<int> waits = Run(10);
    for (int w : waits) {
        EXPECT_TRUE(w == 33 || w == 34) << w;
    }
}

// The switch is queued during update 2 and takes effect only after that frame. The first scene and
// its probe end first, so the factory sees an empty registry. The argument then outlives
// second.Start and is released before the second scene ends.
TEST_F(Controller, DeferredSwitchEndsTheRegistryFirstAndKeepsTheArgumentThroughStart) {
    // Static so that the captureless hooks can reach it; the expected log shows the probe ending
    // even while this reference still holds it.
    static RefObj<Probe> probe;
    firstInit = [](TestScene&) { probe = RefObj<Probe>(new Probe); };
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 2) {
            s.GetController()->QueueNextScene(&MakeSecond, new Value("argument"));
            events.push_back("queued");
        }
    };
    Run(5);
    const std::vector<std::string> want = {
        "first.Init",   "first.Start",
        "queued",       "~first",
        "~probe",       "factory, registry holds 0",
        "second.Init",  "argument alive in Init",
        "second.Start", "~argument",
        "~second",
    };
    EXPECT_EQ(events, want);
    // Both scenes are gone, so neither may still be reached as the current one.
    EXPECT_EQ(CurrentScene, nullptr);
    probe.ClearFields();
}

// The second queuing replaces the first: the earlier argument is destroyed at once, before "queued
// both", and MakeSecond never runs.
TEST_F(Controller, TheLaterOfTwoQueuingsWins) {
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 1) {
            s.GetController()->QueueNextScene(&MakeSecond, new Value("earlier"));
            s.GetController()->QueueNextScene(&MakeThird, new Value("later"));
            events.push_back("queued both");
        }
    };
    Run(3);
    const std::vector<std::string> want = {"first.Init",  "first.Start", "~earlier",
                                           "queued both", "~first",      "third.Init",
                                           "third.Start", "~later",      "~third"};
    EXPECT_EQ(events, want);
}

// Queuing the already pending argument a second time must not release it; "~argument" appears only
// after third.Start.
TEST_F(Controller, QueuingThePendingArgumentAgainKeepsIt) {
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 1) {
            auto* argument = new Value("argument");
            s.GetController()->QueueNextScene(&MakeSecond, argument);
            s.GetController()->QueueNextScene(&MakeThird, argument);
            events.push_back("queued twice");
        }
    };
    Run(3);
    const std::vector<std::string> want = {"first.Init", "first.Start", "queued twice", "~first",
                                           "third.Init", "third.Start", "~argument",    "~third"};
    EXPECT_EQ(events, want);
}

// QuitGame does not cut the current update short. Frame 3 still finishes with its wait and its
// present, so there are three of each, and the loop ends before another frame starts.
TEST_F(Controller, QuitGameDuringAFrameEndsTheLoopAtTheNextFrame) {
    int presents = 0;
    kit::headless::OnPresent([&] { ++presents; });
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 3) {
            QuitGame();
            events.push_back("after QuitGame");
        }
    };
    std::vector<int> waits = Run(100);
    kit::headless::OnPresent(nullptr);
    EXPECT_EQ(events,
              (std::vector<std::string>{"first.Init", "first.Start", "after QuitGame", "~first"}))
        << "the quitting scene lives on until the registry ends";
    EXPECT_EQ(waits.size(), 3u) << "the quitting frame still waits";
    EXPECT_EQ(presents, 3) << "and flips";
}

// ChangeSceneNow runs the new scene's Init and Start within the current update. The old scene, its
// probe and the value are kept until the registry ends, in the order they were registered.
TEST_F(Controller, ImmediateSwitchKeepsTheOldSceneAndItsObjects) {
    static RefObj<Probe> probe;
    firstInit = [](TestScene&) { probe = RefObj<Probe>(new Probe); };
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 1) {
            // Made one after the other: the order of registration is the order of the ending.
            RefObj<SendValue> value(new Value("value"));
            ChangeSceneNow(RefObj<EventExecuter>(new TestScene("over")), value);
        }
    };
    Run(3);
    const std::vector<std::string> want = {"first.Init", "first.Start", "over.Init", "over.Start",
                                           "~first",     "~probe",      "~value",    "~over"};
    EXPECT_EQ(events, want) << "the old scene and the probe live until the registry ends";
    probe.ClearFields();
}

// After the immediate switch, the first scene's update goes on to log "first still runs". The next
// deferred switch, queued by "over", ends both first and over before third.Init.
TEST_F(Controller, ASceneReplacedAtOnceEndsAtTheNextDeferredSwitch) {
    firstUpdate = [](TestScene& s, RefObj<SendValue>&) {
        if (s.updates == 1) {
            auto* over = new TestScene("over");
            over->onUpdate = [](TestScene& o, RefObj<SendValue>&) {
                if (o.updates == 1) {
                    QueueSceneSwitch(&MakeThird, nullptr);
                }
            };
            ChangeSceneNow(RefObj<EventExecuter>(over), RefObj<SendValue>());
            events.push_back("first still runs");
        }
    };
    Run(4);
    const std::vector<std::string> want = {
        "first.Init", "first.Start", "over.Init",  "over.Start",  "first still runs",
        "~first",     "~over",       "third.Init", "third.Start", "~third"};
    EXPECT_EQ(events, want);
}

TEST_F(Controller, QuitBoxKeys) {
    // Key changes by frame: {frame, key or -1 for the close button, down}.
    struct Change {
        int frame;
        int key;
        bool down;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        int frames;
        std::string want;
    };
    // close is not a key; it marks a change that makes a close request instead of setting a key.
    const int esc = 0x01, enter = 0x1C, t = 0x14, close = -1;
    const Case cases[] = {
        {"Escape held opens the box once, Enter ends at once",
         {{1, esc, true}, {10, esc, false}, {12, enter, true}},
         30,
         "IUU" + std::string(11, 'P')},
        {"Escape again resumes, held Escape does not reopen",
         {{1, esc, true}, {3, esc, false}, {5, esc, true}, {7, esc, false}},
         12,
         "IUUPPPPUUUUUU"},
        {"T returns to the title and resumes",
         {{1, esc, true}, {2, esc, false}, {4, t, true}},
         8,
         "IUUPPPTIUUU"},
        {"a close request opens the box", {{1, close, true}, {3, enter, true}}, 10, "IUUPP"},
        {"a close request while the box is open is consumed and does not reopen it",
         {{1, esc, true}, {2, close, true}, {3, esc, false}, {5, esc, true}, {8, esc, false}},
         12,
         "IUUPPPPUUUUUU"},
        {"Enter alone does nothing outside the box", {{1, enter, true}}, 5, "IUUUUU"},
    };
    // Each case clears the trace, releases every key, consumes any pending close request and uses
    // a new controller, so the cases cannot affect each other.
    for (const Case& c : cases) {
        trace.clear();
        kit::headless::ReleaseAllKeys();
        PollCloseRequest(1);
        std::map<int, std::vector<Change>> byFrame;
        for (const Change& ch : c.changes) {
            // Groups the changes by frame; byFrame[frame] on a frame with no changes yields an
            // empty list and applies nothing.
            byFrame[ch.frame].push_back(ch);
        }
        EventController::SetFrameHook([&](int frame) {
            for (const Change& ch : byFrame[frame]) {
                if (ch.key == close) {
                    kit::headless::RequestClose();
                } else {
                    kit::headless::SetKey(ch.key, ch.down);
                }
            }
            // Captures the case by reference, which stays valid because the controller finishes
            // inside this loop iteration.
            return frame < c.frames;
        });
        {
            TracingController controller;
            controller.Start(&MakeFirst);
        }
        EXPECT_EQ(trace, c.want) << c.what;
        // After every case no close request may remain, including one that arrived while the box
        // was already open.
        EXPECT_EQ(PollCloseRequest(1), 0) << c.what;
    }
}

TEST_F(Controller, QuitBoxDrawsOnTheFrontScreenWithoutFlipping) {
    // Escape held from the start opens the quit box on frame 0.
    kit::headless::SetKey(0x01, true);
    ChangeDefaultFontSize(12);
    // Only these calls are logged, so the expected list ignores every other kit call.
    kit::headless::RecordCalls({"SetDrawScreen", "FillRectangle", "DrawRectangle",
                                "ChangeDefaultFontSize", "PresentFrame"});
    EventController::SetFrameHook([](int frame) {
        if (frame == 0) {
            // Taking the log at frame 0 throws away the start-up calls, so the expected list
            // begins with frame 0's own calls.
            kit::headless::TakeCallLog(); // the title's start-up
        }
        return frame < 3;
    });
    {
        TracingController controller;
        controller.Start(&MakeFirst);
    }
    auto log = kit::headless::TakeCallLog();
    // Both colours are built with PackColor, so the expected strings match whatever packing the
    // kit uses.
    std::string white = std::to_string(PackColor(255, 255, 255));
    std::string dark = std::to_string(PackColor(1, 1, 1));
    const std::vector<std::string> want = {
        "SetDrawScreen(-2)",
        "PresentFrame()", // frame 0 runs and opens the box
        "SetDrawScreen(-4)",
        "FillRectangle(2,2,298,108," + dark + ")",
        "DrawRectangle(2,2,298,108," + white + ")",
        "ChangeDefaultFontSize(16)",
        "SetDrawScreen(-4)",
        "FillRectangle(2,2,298,108," + dark + ")",
        "DrawRectangle(2,2,298,108," + white + ")",
    };
    EXPECT_EQ(log, want);
}

// The quit box's T and a fade-out ending in ReturnToTitleAfterFade both bring the title next
// frame; the fade's way drops an argument queued before it.
TEST_F(Controller, ReturnToTitleOfTheGamesControllerQueuesTheTitle) {
    // The sample data is there for the title to load; ForgetLoadedData drops it between the two
    // passes.
    CopySampleData();
    for (bool byFade : {false, true}) {
        SCOPED_TRACE(byFade ? "ReturnToTitleAfterFade" : "ReturnToTitle");
        events.clear();
        firstUpdate = [byFade](TestScene& s, RefObj<SendValue>&) {
            if (s.updates != 1) {
                return;
            }
            if (byFade) {
                s.GetController()->QueueNextScene(&MakeSecond, new Value("argument"));
                ReturnToTitleAfterFade(nullptr, RefObj<SendValue>());
            } else {
                s.GetController()->ReturnToTitle();
            }
        };
        bool titleRunning = false;
        {
            // The real EventControllerEx is used so that its own ReturnToTitle runs. The hook's
            // last call, at frame 2, checks whether the title is now the current scene.
            EventControllerEx controller;
            EventController::SetFrameHook([&](int frame) {
                if (frame == 2) {
                    titleRunning = dynamic_cast<EventTitle*>(CurrentScene) != nullptr;
                }
                return frame < 2;
            });
            controller.Start(&MakeFirst);
        }
        ForgetLoadedData();
        EXPECT_TRUE(titleRunning);
        // The title is not a TestScene and logs nothing, so the last event is the first scene
        // ending.
        EXPECT_EQ(events.back(), "~first");
        EXPECT_EQ(std::count(events.begin(), events.end(), "~argument"), byFade ? 1 : 0);
    }
}

TEST_F(Controller, StartAndEndOfTheController) {
    // Files left in the dxlcsh cache before construction, and files added while the controller
    // exists, are both expected to be gone after it ends.
    std::filesystem::create_directory("dxlcsh");
    std::ofstream("dxlcsh/old.dxa") << "old";
    kit::headless::RecordCalls({"DxLib_Init", "SetWindowUserCloseEnableFlag", "ChangeFont",
                                "ChangeFontType", "DxLib_End"});
    {
        EventControllerEx controller;
        EXPECT_EQ(CurrentController, &controller);
        EXPECT_TRUE(RefObjCleaner::IsBegun());
        EXPECT_TRUE(std::filesystem::is_empty("dxlcsh"));
        std::ofstream("dxlcsh/new.dxa") << "new";
        EXPECT_EQ(controller.GetArchiveKey().size(), 17u);
        EXPECT_EQ(controller.GetDataKey().size(), 23u);
        // The qualified call reaches the base class's GetDataKey, bypassing the override, which is
        // why a different length is expected.
        EXPECT_EQ(controller.EventController::GetDataKey().size(), 30u);
    }
    EXPECT_EQ(CurrentController, nullptr);
    EXPECT_FALSE(RefObjCleaner::IsBegun());
    EXPECT_TRUE(std::filesystem::is_empty("dxlcsh"));
    EXPECT_EQ(kit::headless::TakeCallLog(),
              (std::vector<std::string>{"DxLib_Init()", "SetWindowUserCloseEnableFlag(0)",
                                        "ChangeFont(\"メイリオ\",-1)", "ChangeFontType(2)",
                                        "DxLib_End()"}));
}

TEST_F(Controller, FailuresAreLoggedAndAFailedKitStartEndsTheProcess) {
    for (const char* call : {"SetWindowUserCloseEnableFlag", "ChangeFont", "ChangeFontType",
                             "SetDrawScreen", "ClearDrawScreen"}) {
        // Failures in the constructor's and Start's kit calls are only logged; the run still goes
        // on to frame 2.
        kit::headless::FailCall(call, 1);
    }
    kit::headless::SetKey(0x01, true);
    EventController::SetFrameHook([](int frame) {
        if (frame == 1) {
            // A failure at frame 1 is logged with "(check of game end)", which sets it apart from
            // the failure during Start.
            kit::headless::FailCall("SetDrawScreen", 1);
        }
        return frame < 2;
    });
    {
        EventControllerEx controller;
        controller.Start(&MakeFirst);
    }
    std::string log = Log();
    for (const char* text : {"] error: EventController::EventController "
                             "SetWindowUserCloseEnableFlag error\n",
                             "] error: EventController::EventController ChangeFont error\n",
                             "] error: EventController::EventController ChangeFontType error\n",
                             "] error: EventController::Start SetDrawScreen error\n",
                             "] error: EventController::Start ClearDrawScreen error\n",
                             "] error: EventController::Start SetDrawScreen error(check of game "
                             "end)\n"}) {
        EXPECT_NE(log.find(text), std::string::npos) << text;
    }

    std::ofstream("dxlcsh/left.dxa") << "x";
    kit::headless::FailCall("DxLib_Init", 1);
    // A failed DxLib_Init ends the process through the hook, and the partly built controller
    // leaves no current controller, registry or cache files behind.
    EXPECT_THROW(EventControllerEx(), Ended);
    EXPECT_NE(Log().find("] error: DxLib_Init \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\n"),
              std::string::npos);
    EXPECT_EQ(CurrentController, nullptr);
    EXPECT_FALSE(RefObjCleaner::IsBegun());
    EXPECT_TRUE(std::filesystem::is_empty("dxlcsh")) << "the cache is cleared on the way out";
}
