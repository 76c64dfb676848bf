// Decoded sound: 16-bit PCM in memory, shared by a sound handle and its duplicates.
// Internal to kit/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class OpenFile;

// Most samples the kit keeps in memory for one sound (about 19 minutes of 44.1 kHz stereo).
constexpr int64_t kMaxSoundSamples = 100'000'000;
constexpr int kMaxSoundRate = 192000;

struct Samples {
    int channels = 0; // 1 or 2
    int rate = 0;
    std::vector<int16_t> data; // interleaved
    size_t Frames() const { return channels ? data.size() / channels : 0; }
    // Checks a declared format and length before anything is allocated.
    bool Accept(int64_t channelCount, int64_t sampleRate, int64_t frames, std::string& error);
};

// Recognises Ogg Vorbis or WAV from the first bytes of the file and decodes it.
bool DecodeSound(OpenFile& file, Samples& out, std::string& error);
bool DecodeWav(const uint8_t* data, size_t size, Samples& out, std::string& error);
// Reads through vorbisfile's callbacks, so that the file layer serves the bytes.
bool DecodeVorbis(OpenFile& file, Samples& out, std::string& error);

} // namespace kit
