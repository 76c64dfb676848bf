// Runs the play-test driver on a data folder, as a developer would: its exit status and what it
// printed.
#pragma once

#include "../framework/TempDir.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct PlaytestResult {
    int status = -1;
    std::string output;
};

inline PlaytestResult RunPlaytest(const std::string& arguments) {
    PlaytestResult r;
    std::string command = std::string(PLAYTEST_PATH) + " " + arguments + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) {
        r.output.append(buffer, n);
    }
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The data folder: a copy of the sample data when the build names one, else an empty folder.
class PlayFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory("data-folder");
        if (std::string sample = PLAY_DATA_DIR; !sample.empty()) {
            std::filesystem::copy(sample, "data-folder", std::filesystem::copy_options::recursive);
        }
        data_ = std::filesystem::absolute("data-folder");
    }
    TempDir dir_;
    std::filesystem::path data_;
};
