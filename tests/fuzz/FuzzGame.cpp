#include "FuzzGame.h"

#include "FuzzSupport.h"
#include "HeadlessGame.h"
#include "InputScript.h"
#include "SampleData.h"
#include "characters/Heroine.h"
#include "framework/Globals.h"
#include "framework/SceneChange.h"
#include "kit/headless.h"
#include "scenes/EventScenarioCommon.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace fuzz {

namespace {

// The whole path's shot on the field, after the opening: the game is ready there.
constexpr const char* kFieldShot = "03_field";

// Shared by the fuzzer's thread and the game's; never destroyed, so that the game's thread may
// still wait on it while the process exits.
struct Host {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<bool(int)> step;
    bool stepDone = true;
    bool ready = false;
    bool running = false;
    SaveSlotRecord startState;
};

Host& TheHost() {
    static Host* host = new Host;
    return *host;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz game: %s\n", why.c_str());
    std::abort();
}

InputScript StartScript(int& readyFrame) {
    std::ifstream file(QM_FUZZ_START_INPUT, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    InputScript script;
    std::string error;
    if (!file || !ParseInputScript(text.str(), script, error)) {
        Fail(std::string(QM_FUZZ_START_INPUT) + ": " + error);
    }
    for (const auto& [frame, names] : script.shots) {
        for (const std::string& name : names) {
            if (name == kFieldShot) {
                readyFrame = frame;
                return script;
            }
        }
    }
    Fail(std::string("no shot ") + kFieldShot + " in " + QM_FUZZ_START_INPUT);
}

// The game's thread: the start, then the steps it is handed, until the game ends.
void RunGame() {
    Host& host = TheHost();
    int readyFrame = 0;
    const InputScript script = StartScript(readyFrame);
    int padBits = 0;
    auto frameHook = [&](int frame) {
        if (frame < readyFrame) {
            if (auto it = script.byFrame.find(frame); it != script.byFrame.end()) {
                for (const InputChange& change : it->second) {
                    ApplyInputChange(change, padBits);
                }
            }
            return true;
        }
        std::unique_lock lock(host.mutex);
        if (!host.ready) {
            kit::headless::ReleaseAllKeys();
            if (!SceneSettled()) {
                Fail("the new game did not reach the field");
            }
            host.startState = CollectSaveContents();
            host.ready = true;
            host.changed.notify_all();
        }
        // A step that has ended leaves the game here, at the top of a frame, so that nothing of
        // it runs while the fuzzer's thread goes on (or the process exits).
        for (;;) {
            host.changed.wait(lock, [&] { return !host.stepDone; });
            lock.unlock();
            const bool more = host.step(frame);
            lock.lock();
            if (more) {
                return true;
            }
            host.stepDone = true;
            host.changed.notify_all();
        }
    };
    std::string what;
    const HeadlessGameEnd end = RunHeadlessGame(1000, frameHook, what);
    if (end == HeadlessGameEnd::Crashed) {
        Fail("the game crashed: " + what);
    }
    std::lock_guard lock(host.mutex);
    if (!host.ready) {
        Fail("the game ended before it reached the field");
    }
    host.running = false;
    host.stepDone = true;
    host.changed.notify_all();
}

} // namespace

void StartGame() {
    Host& host = TheHost();
    std::unique_lock lock(host.mutex);
    if (host.running) {
        return;
    }
    if (host.startState.characterRecords.empty()) {
        WorkFolder();
        CopySampleData();
        UseEncoderLibrary(QM_ENDE_DIR);
    }
    host.running = true;
    host.ready = false;
    std::thread(RunGame).detach();
    host.changed.wait(lock, [&] { return host.ready || !host.running; });
}

void PlayFrames(const std::function<bool(int frame)>& step) {
    StartGame();
    Host& host = TheHost();
    std::unique_lock lock(host.mutex);
    host.step = step;
    host.stepDone = false;
    host.changed.notify_all();
    host.changed.wait(lock, [&] { return host.stepDone; });
    host.step = nullptr;
}

const SaveSlotRecord& StartState() {
    StartGame();
    return TheHost().startState;
}

bool SceneSettled() {
    return CurrentScenarioScene && !SceneChangePending && PlayerHeroine;
}

} // namespace fuzz
