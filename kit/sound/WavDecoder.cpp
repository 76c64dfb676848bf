// WAV: PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or stereo.
#include "sound/SoundData.h"

#include "image/Bitmap.h"

#include <cmath>
#include <cstring>

namespace kit {

namespace {

// Format tags from the fmt chunk: integer PCM, IEEE float, and the extensible wrapper whose real
// tag sits in its sub-format.
constexpr int kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

int16_t Sample(const uint8_t* p, int format, int bits) {
    if (format == kFloat) {
        uint32_t u = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
        float f;
        std::memcpy(&f, &u, 4);
        // Float samples are clamped to the range -1 to 1, and NaN or infinity becomes silence.
        float clamped = std::isfinite(f) ? std::fmax(-1.0f, std::fmin(1.0f, f)) : 0.0f;
        return static_cast<int16_t>(std::lrint(clamped * 32767.0f));
    }
    switch (bits) {
    case 8:
        // 8-bit WAV is unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
        return static_cast<int16_t>((p[0] - 128) << 8);
    case 16:
        return static_cast<int16_t>(p[0] | p[1] << 8);
    default: // 24 and 32 bits: the top 16
        // Little-endian, so the top two bytes sit at the end: bytes 1 and 2 for 24 bits, and bytes
        // 2 and 3 for 32 bits.
        return static_cast<int16_t>(p[bits / 8 - 2] | p[bits / 8 - 1] << 8);
    }
}

} // namespace

bool Samples::Accept(int64_t channelCount, int64_t sampleRate, int64_t frames, std::string& error) {
    if (channelCount < 1 || channelCount > 2) {
        error = "unsupported channel count " + std::to_string(channelCount);
        return false;
    }
    if (sampleRate < 1000 || sampleRate > kMaxSoundRate) {
        error = "unsupported sample rate " + std::to_string(sampleRate);
        return false;
    }
    // The limit counts samples, so stereo may have at most 50,000,000 frames and mono 100,000,000.
    if (frames < 0 || frames > kMaxSoundSamples / channelCount) {
        error = "the sound is too long (" + std::to_string(frames) + " frames)";
        return false;
    }
    channels = static_cast<int>(channelCount);
    rate = static_cast<int>(sampleRate);
    data.clear();
    // Reserved only after every check has passed, so a huge declared length never allocates.
    data.reserve(static_cast<size_t>(frames * channelCount));
    return true;
}

bool DecodeWav(const uint8_t* data, size_t size, Samples& out, std::string& error) {
    ByteReader r(data, size);
    // The RIFF header, which DecodeSound checks before it calls here.
    r.Take(12); // "RIFF", size, "WAVE"
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    int64_t rate = 0;
    while (r.Has(8)) {
        const uint8_t* id = r.Take(4);
        uint32_t chunkSize = r.U32();
        // Chunks are padded to an even length, so a chunk of 11 bytes is followed by the next one
        // 12 bytes later.
        size_t next = r.Pos() + chunkSize + (chunkSize & 1);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            format = r.U16();
            channels = r.U16();
            rate = r.U32();
            r.U32();
            blockAlign = r.U16();
            bits = r.U16();
            // Skips the extension size, valid bits and channel mask (2 + 2 + 4 bytes), so the next
            // two bytes are the sub-format's leading tag.
            if (format == kExtensible && chunkSize >= 40) {
                r.Take(8);
                format = r.U16(); // the sub-format GUID starts with the plain format tag
            }
            // A truncated fmt chunk ends the search, and the result is the "no sound data" error.
            if (!r.ok()) {
                break;
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!format) {
                error = "wav: the data come before the format";
                return false;
            }
            bool known =
                (format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                (format == kFloat && bits == 32);
            // Block align has to equal one frame of all channels: 4 for 16-bit stereo, 3 for
            // 24-bit mono.
            if (!known || blockAlign != channels * bits / 8) {
                error = "wav: unsupported format " + std::to_string(format) + " with " +
                        std::to_string(bits) + " bits";
                return false;
            }
            if (chunkSize > r.Remaining()) {
                error = "wav: the file is cut short";
                return false;
            }
            // No channels means no block size: Accept refuses it with its own message.
            int64_t frames = blockAlign > 0 ? chunkSize / blockAlign : 0;
            if (!out.Accept(channels, rate, frames, error)) {
                error = "wav: " + error;
                return false;
            }
            // frames * blockAlign is no larger than chunkSize, which was already checked against
            // the bytes that remain.
            const uint8_t* p = r.Take(static_cast<size_t>(frames) * blockAlign);
            for (int64_t i = 0; i < frames * channels; ++i) {
                out.data.push_back(Sample(p + i * (bits / 8), format, bits));
            }
            return true;
        }
        // Jumping to the computed end also skips any extra bytes in a longer fmt chunk, and any
        // unknown chunk whole.
        r.Seek(next);
    }
    error = "wav: no sound data";
    return false;
}

} // namespace kit
