// What the data tests share: a temporary working folder, the process end turned into an
// exception, and the log lines without their time stamps.
#pragma once

#include "TempDir.h"
#include "framework/Log.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct ProcessEnded : std::runtime_error {
    ProcessEnded() : std::runtime_error("EndProcess") {}
};

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEndProcessHook([] { throw ProcessEnded(); });
    }
    void TearDown() override { SetEndProcessHook(nullptr); }

    // The lines of "gamelog.txt", each without its "[date time] " stamp.
    static std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream in(TempDir::Read("gamelog.txt"));
        for (std::string line; std::getline(in, line);) {
            const size_t stamp = line.find("] ");
            lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
        }
        return lines;
    }

    TempDir dir_;
};
