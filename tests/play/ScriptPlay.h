// Plays an input script of tools/playtest in-process, exactly as the driver plays it (the game's
// own entry on the headless kit, --start-ms 1000, the script's key changes at their frames), and
// checks the game's state at each of the script's shots: every shot needs its gate, every gate
// must be reached, and gamelog.txt must hold no error line but the ones the test expects.
#pragma once

#include "FieldScene.h"
#include "InputScript.h"
#include "characters/Heroine.h"
#include "framework/WinMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct Gate {
    bool needsPlayer = true; // false for the title and the menu screens
    std::function<void(Heroine* player)> check;
};
using Gates = std::map<std::string, Gate>;

class ScriptPlay : public FieldPlay {
protected:
    // everyFrame, when given, sees every frame before its shots. Each error line of the log must
    // hold one of expectedErrors, and each of them must be in the log.
    void PlayScript(const std::string& path, const Gates& gates,
                    const std::function<void(int frame, Heroine* player)>& everyFrame = {},
                    const std::vector<std::string>& expectedErrors = {}) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(ParseInputScript(TempDir::Read(path), script, error)) << error;
        std::set<std::string> passed;
        auto runGate = [&](const std::string& name, int frame, Heroine* h) {
            auto gate = gates.find(name);
            ASSERT_NE(gate, gates.end()) << "a shot without a gate: " << name;
            SCOPED_TRACE("gate " + name + ", frame " + std::to_string(frame));
            if (gate->second.needsPlayer) {
                ASSERT_NE(h, nullptr) << "no player on a scenario map";
            }
            gate->second.check(h);
            passed.insert(name);
        };
        int padBits = 0;
        const int lastFrame = script.shots.empty() ? 0 : script.shots.rbegin()->first;
        EventController::SetFrameHook([&](int frame) {
            Heroine* h = CurrentScenarioScene ? PlayerHeroine : nullptr;
            if (everyFrame) {
                everyFrame(frame, h);
            }
            if (auto it = script.shots.find(frame); it != script.shots.end()) {
                for (const std::string& name : it->second) {
                    Shot(name + ".png");
                    runGate(name, frame, h);
                }
            }
            if (auto it = script.byFrame.find(frame); it != script.byFrame.end()) {
                for (const InputChange& change : it->second) {
                    ApplyInputChange(change, padBits);
                }
            }
            return frame < lastFrame;
        });
        kit::headless::Use(1000);
        EXPECT_EQ(WinMain(), 1);
        kit::headless::ReleaseAllKeys();

        for (const auto& [name, gate] : gates) {
            EXPECT_EQ(passed.count(name), 1u) << "gate " << name << " never reached";
        }
        const std::string log = TempDir::Read("gamelog.txt");
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("error:") != std::string::npos) {
                EXPECT_TRUE(std::any_of(
                    expectedErrors.begin(), expectedErrors.end(),
                    [&](const std::string& e) { return line.find(e) != std::string::npos; }))
                    << line;
            }
        }
        for (const std::string& expected : expectedErrors) {
            EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
        }
    }
};
