// A mono 16-bit WAV of a hundred silent samples, for tests whose sound table needs a file to load.
#pragma once

#include <cstdint>
#include <fstream>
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
