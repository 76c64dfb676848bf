// The lines of "gamelog.txt" in the working folder, each without its "[date time] " stamp.
#pragma once

#include "TempDir.h"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> GameLogLines() {
    std::vector<std::string> lines;
    std::istringstream in(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(in, line);) {
        const size_t stamp = line.find("] ");
        lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
}
