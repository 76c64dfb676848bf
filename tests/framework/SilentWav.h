// A mono 16-bit WAV of a hundred silent samples, for tests whose sound table needs a file to load,
// and the names of the sounds played since the log was last read.
#pragma once

#include "kit/headless.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

inline void WriteSilentWav(const std::string& path) {
    std::vector<char> b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            b.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t data = 200;
    tag("RIFF");
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    b.resize(b.size() + data, 0);
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// The names (by sound handle) of the sound effects started since the last call; the test must
// have asked for the sound log (kit::headless::RecordSoundLog).
inline std::vector<std::string> TakePlayedSounds(const std::map<int, std::string>& names) {
    std::vector<std::string> played;
    for (const std::string& line : kit::headless::TakeSoundLog()) {
        int handle = 0;
        if (std::sscanf(line.c_str(), "play %d", &handle) == 1) {
            const auto it = names.find(handle);
            played.push_back(it == names.end() ? std::string() : it->second);
        }
    }
    return played;
}
