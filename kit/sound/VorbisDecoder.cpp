// Ogg Vorbis through vorbisfile's callback interface, reading through the kit's file table.
#include "sound/SoundData.h"

#include "file/FileLayer.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace kit {

namespace {

// vorbisfile counts in items of the given size, so the byte count from Read is divided back into
// whole items.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0) {
        return 0;
    }
    return static_cast<OpenFile*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    // Maps the C seek constants to the file layer's origins: 0 for the start, 1 for the current
    // position and 2 for the end.
    int origin = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    return static_cast<OpenFile*>(source)->Seek(offset, origin);
}

long TellCallback(void* source) {
    return static_cast<long>(static_cast<OpenFile*>(source)->Tell());
}

// True when the last Ogg page of the file is whole and ends its stream: a file cut short
// decodes without complaint otherwise.
bool EndsCleanly(OpenFile& file) {
    // Runs after decoding, and it moves the file position, which nothing reads afterwards.
    if (file.Seek(0, 2) != 0) {
        return false;
    }
    int64_t size = file.Tell();
    // An Ogg page is at most 27 + 255 + 255 * 255 = 65307 bytes, so the last 70000 bytes always
    // hold the start of the final page.
    int64_t start = std::max<int64_t>(0, size - 70000); // more than the largest page
    std::vector<uint8_t> tail(static_cast<size_t>(size - start));
    if (file.Seek(start, 0) != 0 || file.Read(tail.data(), tail.size()) != tail.size()) {
        return false;
    }
    // The scan goes backwards from the last offset where a full 27-byte header fits, so the first
    // "OggS" it meets is the last page.
    for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) != 0) {
            continue;
        }
        // Byte 26 is the segment count, and the lacing values that follow add up to the body
        // length.
        size_t segments = tail[i + 26];
        if (i + 27 + segments > tail.size()) {
            return false;
        }
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) {
            body += tail[i + 27 + s];
        }
        // The page must end exactly at the end of the file and carry the end-of-stream flag, bit
        // 0x04 of the header type byte.
        return i + 27 + segments + body == tail.size() && (tail[i + 5] & 4) != 0;
    }
    return false;
}

// ov_clear runs only once ov_open_callbacks has succeeded, on every return path after that.
struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    ~VorbisFile() {
        if (open) {
            ov_clear(&file);
        }
    }
};

} // namespace

bool DecodeVorbis(OpenFile& source, Samples& out, std::string& error) {
    // The close callback is null, so vorbisfile never closes the OpenFile, which stays with the
    // caller.
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    VorbisFile vf;
    // DecodeSound has already read the first 12 bytes, so the file is rewound before vorbisfile
    // reads it.
    if (source.Seek(0, 0) != 0 ||
        ov_open_callbacks(&source, &vf.file, nullptr, 0, callbacks) != 0) {
        error = "ogg: not an Ogg Vorbis file";
        return false;
    }
    vf.open = true;
    vorbis_info* info = ov_info(&vf.file, -1);
    // With -1, ov_pcm_total gives the frames of all chained links together, which is the total
    // that Accept checks and reserves for.
    ogg_int64_t frames = ov_pcm_total(&vf.file, -1);
    if (!info || frames < 0 || !out.Accept(info->channels, info->rate, frames, error)) {
        error = "ogg: " + (error.empty() ? std::string("the stream has no length") : error);
        return false;
    }
    char buffer[8192];
    for (;;) {
        int link = 0;
        // Asks for little-endian, 16-bit, signed output, which is how the loop below puts the
        // bytes together.
        long n = ov_read(&vf.file, buffer, sizeof buffer, 0, 2, 1, &link);
        if (n == OV_HOLE) {
            continue; // a gap in the data: the decoder carries on after it
        }
        if (n < 0) {
            error = "ogg: the sound data do not decode";
            return false;
        }
        if (n == 0) {
            break;
        }
        vorbis_info* now = ov_info(&vf.file, link);
        // Every link has to match the first one's channels and rate, because Samples holds a
        // single format.
        if (!now || now->channels != out.channels || now->rate != out.rate) {
            error = "ogg: a chained stream changes its format";
            return false;
        }
        size_t count = static_cast<size_t>(n) / 2;
        // The declared length caps the decoded data, so the buffer never grows past what Accept
        // reserved.
        if (out.data.size() + count > static_cast<size_t>(frames) * out.channels) {
            error = "ogg: the stream is longer than it declares";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            out.data.push_back(
                static_cast<int16_t>(uint8_t(buffer[2 * i]) | uint8_t(buffer[2 * i + 1]) << 8));
        }
    }
    if (!EndsCleanly(source)) {
        error = "ogg: the file is cut short";
        return false;
    }
    return true;
}

bool DecodeSound(OpenFile& file, Samples& out, std::string& error) {
    uint8_t head[12] = {};
    size_t n = file.Read(head, sizeof head);
    // Four bytes are enough to recognise Ogg, while WAV needs all 12 so that "WAVE" at offset 8
    // can be checked.
    if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) {
        return DecodeVorbis(file, out, error);
    }
    if (n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        // The 12 bytes already read are put in front of the rest, because the file position is
        // past them.
        std::vector<uint8_t> bytes(head, head + n), rest;
        if (!file.ReadAll(rest, kMaxMediaFileBytes)) {
            error = "the file is too large";
            return false;
        }
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return DecodeWav(bytes.data(), bytes.size(), out, error);
    }
    error = n == 0 ? "the file is empty" : "not a sound format the kit reads";
    return false;
}

} // namespace kit
