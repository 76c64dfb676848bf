// playtest: runs the game's own entry steps on the headless kit in a data folder, with a
// scripted input, and writes screenshots and the game's log. See README.md.
#include "GameState.h"
#include "HeadlessGame.h"
#include "InputScript.h"

#include "base/RegularFile.h"
#include "kit/headless.h"
#include "kit/kit.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path data;
    int frames = -1;
    fs::path input;
    int shotEvery = 0;
    fs::path out = ".";
    long long startMs = 0;
    fs::path state;
};

// Far more than any script of presses; a larger input is a mistake.
constexpr size_t kMaxInputScriptBytes = size_t(16) << 20;

constexpr const char* kUsage = "usage: playtest --data DIR --frames N [--input FILE] "
                               "[--shot-every K] [--out DIR] [--start-ms T] [--state FILE]\n";

template <class T> bool ParseNumber(const char* text, T& value) {
    const char* end = text + std::char_traits<char>::length(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end && value >= 0;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--data") {
            o.data = value;
        } else if (name == "--frames") {
            ok = ParseNumber(value, o.frames);
        } else if (name == "--input") {
            o.input = value;
        } else if (name == "--shot-every") {
            ok = ParseNumber(value, o.shotEvery);
        } else if (name == "--out") {
            o.out = value;
        } else if (name == "--state") {
            o.state = value;
        } else if (name == "--start-ms") {
            ok = ParseNumber(value, o.startMs) && o.startMs <= 0x7FFFFFFF;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return !o.data.empty() && o.frames >= 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    InputScript script;
    if (!o.input.empty()) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadRegularFile(o.input.string(), kMaxInputScriptBytes, bytes, error)) {
            std::fprintf(stderr, "playtest: cannot read %s: %s\n", o.input.c_str(), error.c_str());
            return 2;
        }
        const std::string text(bytes.begin(), bytes.end());
        if (!ParseInputScript(text, script, error)) {
            std::fprintf(stderr, "playtest: %s: %s\n", o.input.c_str(), error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    fs::path out = fs::absolute(o.out);
    const fs::path stateFile = o.state.empty() ? fs::path() : fs::absolute(o.state);
    fs::create_directories(out, ec);
    fs::current_path(o.data, ec);
    if (ec) {
        std::fprintf(stderr, "playtest: cannot enter %s: %s\n", o.data.c_str(),
                     ec.message().c_str());
        return 2;
    }

    int framesRun = 0;
    int padBits = 0;
    bool limitReached = false;
    bool shotsOk = true;
    std::string state;
    auto frameHook = [&](int frame) {
        if (o.shotEvery > 0 && frame > 0 && frame % o.shotEvery == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05d.png", frame);
            shotsOk = kit::headless::SaveScreenPng(kScreenFront, (out / name).string()) && shotsOk;
        }
        if (auto it = script.shots.find(frame); it != script.shots.end()) {
            for (const std::string& name : it->second) {
                shotsOk =
                    kit::headless::SaveScreenPng(kScreenFront, (out / (name + ".png")).string()) &&
                    shotsOk;
            }
        }
        if (frame >= o.frames) {
            limitReached = true;
            state = DescribeGameState(); // while the scene still runs
            return false;
        }
        if (auto it = script.byFrame.find(frame); it != script.byFrame.end()) {
            for (const InputChange& change : it->second) {
                ApplyInputChange(change, padBits);
            }
        }
        framesRun = frame + 1;
        return true;
    };

    std::string how;
    std::string what;
    int status = 1;
    switch (RunHeadlessGame(static_cast<uint32_t>(o.startMs), frameHook, what)) {
    case HeadlessGameEnd::Returned:
        how = limitReached ? "frame limit" : "ended by itself";
        status = 0;
        break;
    case HeadlessGameEnd::SetUpFailed:
        how = "window set-up failed";
        break;
    case HeadlessGameEnd::Aborted:
        how = "aborted";
        break;
    case HeadlessGameEnd::Crashed:
        how = "crashed: " + what;
        break;
    }
    if (!stateFile.empty()) {
        if (!limitReached) {
            state = DescribeGameState();
        }
        std::ofstream file(stateFile, std::ios::binary);
        if (!(file << state)) {
            how += ", the state file could not be written";
            status = 1;
        }
    }
    if (fs::is_regular_file("gamelog.txt")) {
        fs::copy_file("gamelog.txt", out / "gamelog.txt", fs::copy_options::overwrite_existing, ec);
    }
    if (!shotsOk) {
        how += ", a screenshot could not be written";
        status = 1;
    }
    std::printf("playtest: %d frames, %s\n", framesRun, how.c_str());
    return status;
}
