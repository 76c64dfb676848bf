// Sound handles: loading through the file layer, duplicates, volume, play and stop.
#include "core/DecodeShare.h"
#include "core/KitLog.h"
#include "core/KitState.h"
#include "core/Media.h"
#include "core/Trace.h"
#include "file/FileLayer.h"
#include "headless.h"
#include "kit.h"
#include "sound/Mixer.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kit {

namespace {

// The kit's record of one loaded sound, which keeps its volume and resume point across plays,
// while the mixer's voice exists only while it sounds.
struct Sound {
    std::shared_ptr<const Samples> samples;
    int volume = 255;
    size_t resumeFrame = 0; // where a stopped sound goes on with fromTop 0
};

// Never destroyed, like the kit's state (see State).
std::map<int, Sound>& gSounds = *new std::map<int, Sound>;
// Decodes kept by file contents, so that loading the same bytes again shares one Samples object.
DecodeShare<const Samples>& gSharedSamples = *new DecodeShare<const Samples>;

Sound* FindSound(int handle) {
    auto it = gSounds.find(handle);
    return it == gSounds.end() ? nullptr : &it->second;
}

// Without a device the mixer runs on the kit's clock: bring it up to now before a change.
void CatchUp() {
    // A backend is needed for the clock, and without one no catch-up is attempted.
    auto& s = State();
    if (s.backend) {
        Mixer::Get().CatchUp(s.backend->Ticks());
    }
}

} // namespace

void StartSound(bool withDevice) {
    Mixer::Get().Start(withDevice, State().backend->Ticks());
}

void StopSound() {
    Mixer::Get().Stop();
}

void PumpSound() {
    CatchUp();
}

// Halt is called without logging, so releasing a sound leaves no stop line in the test log.
bool ReleaseSound(int handle) {
    if (!gSounds.erase(handle)) {
        return false;
    }
    Mixer::Get().Halt(handle, false);
    return true;
}

void ReleaseSounds() {
    for (const auto& [handle, sound] : gSounds) {
        Mixer::Get().Halt(handle, false);
    }
    gSounds.clear();
}

} // namespace kit

// Returns a new handle or -1, and logs the reason when the file cannot be opened or decoded.
int LoadSoundMem(const char16_t* fileName, int bufferCount, int reuseHandle) {
    KIT_ENTER("LoadSoundMem", fileName, bufferCount, reuseHandle);
    if (!kit::State().initialised || !fileName) {
        return -1;
    }
    // Shared decodes are found by the file's bytes, read once more before the decoder reads it.
    std::vector<uint8_t> bytes;
    // With decode sharing on, the whole file is read here; on a read failure the buffer is cleared
    // so that nothing is kept for it later.
    if (kit::gShareDecodes) {
        kit::OpenFile file(fileName);
        if (!file.IsOpen() || !file.ReadAll(bytes, kit::kMaxMediaFileBytes)) {
            bytes.clear();
        } else if (auto shared = kit::gSharedSamples.Find(bytes, 0)) {
            int handle = kit::NewHandle();
            kit::gSounds[handle] = {std::move(shared), 255, 0};
            return handle;
        }
    }
    auto samples = std::make_shared<kit::Samples>();
    std::string error;
    {
        // A second OpenFile is used so that the decoder reads from the start of the file, not from
        // where ReadAll left off.
        kit::OpenFile file(fileName);
        if (!file.IsOpen()) {
            error = "cannot open the file";
        } else {
            kit::DecodeSound(file, *samples, error);
        }
    }
    // Failure is told by the error text, which every failing path of DecodeSound sets.
    if (!error.empty()) {
        kit::KitLog("LoadSoundMem: \"" + kit::ToUtf8(fileName) + "\": " + error);
        return -1;
    }
    if (kit::gShareDecodes && !bytes.empty()) {
        kit::gSharedSamples.Keep(std::move(bytes), 0, samples);
    }
    int handle = kit::NewHandle();
    kit::gSounds[handle] = {std::move(samples), 255, 0};
    return handle;
}

int DuplicateSoundMem(int handle, int bufferCount) {
    KIT_ENTER("DuplicateSoundMem", handle, bufferCount);
    kit::Sound* source = kit::FindSound(handle);
    if (!source) {
        return -1;
    }
    int copy = kit::NewHandle();
    // The copy shares the decoded data and takes the source's volume, but not its resume point.
    kit::gSounds[copy] = {source->samples, source->volume, 0};
    return copy;
}

int ChangeVolumeSoundMem(int volume, int handle) {
    KIT_ENTER("ChangeVolumeSoundMem", volume, handle);
    kit::Sound* sound = kit::FindSound(handle);
    if (!sound) {
        return -1;
    }
    // The time that has already passed is mixed first, so it keeps the old volume and only later
    // frames get the new one.
    kit::CatchUp();
    sound->volume = std::clamp(volume, 0, 255);
    kit::Mixer::Get().SetVolume(handle, sound->volume);
    return 0;
}

int PlaySoundMem(int handle, int playType, int fromTop) {
    KIT_ENTER("PlaySoundMem", handle, playType, fromTop);
    kit::Sound* sound = kit::FindSound(handle);
    if (!sound) {
        return -1;
    }
    if (playType != kPlayBackground && playType != kPlayLoop) {
        kit::KitLog("PlaySoundMem: unknown play type " + std::to_string(playType));
        return -1;
    }
    kit::CatchUp();
    auto& mixer = kit::Mixer::Get();
    bool loop = playType == kPlayLoop;
    // With fromTop 0, a sound that is still playing goes on where it is, and only its looping
    // changes.
    if (!fromTop && mixer.IsPlaying(handle)) {
        mixer.SetLoop(handle, loop);
        return 0;
    }
    // A resume point is used only with fromTop 0 and only while it lies within the sound: a sound
    // stopped at frame 5000 of 10000 starts again at 5000.
    size_t start =
        fromTop || sound->resumeFrame >= sound->samples->Frames() ? 0 : sound->resumeFrame;
    // Cleared so that a play that ends on its own leaves no resume point for the next one.
    sound->resumeFrame = 0;
    mixer.Play(handle, sound->samples, start, loop, sound->volume);
    return 0;
}

int StopSoundMem(int handle) {
    KIT_ENTER("StopSoundMem", handle);
    kit::Sound* sound = kit::FindSound(handle);
    if (!sound) {
        return -1;
    }
    kit::CatchUp();
    auto& mixer = kit::Mixer::Get();
    // Only a sound that is still sounding gets a resume point; stopping one that has ended keeps
    // its last value.
    if (mixer.IsPlaying(handle)) {
        sound->resumeFrame = mixer.Halt(handle, true);
    }
    return 0;
}

int ReleaseAllSounds() {
    KIT_ENTER("ReleaseAllSounds");
    kit::ReleaseSounds();
    return 0;
}

namespace kit::headless {

void RecordSoundLog(bool on) {
    // Each headless call catches the mixer up first, so logs, capture and playing state reflect
    // every frame up to the current tick.
    kit::CatchUp();
    kit::Mixer::Get().RecordLog(on);
}

std::vector<std::string> TakeSoundLog() {
    kit::CatchUp();
    return kit::Mixer::Get().TakeLog();
}

bool IsSoundPlaying(int handle) {
    kit::CatchUp();
    return kit::Mixer::Get().IsPlaying(handle);
}

void CaptureMix(bool on) {
    kit::CatchUp();
    kit::Mixer::Get().Capture(on);
}

// Writes the captured mix as a 44-byte header followed by 16-bit stereo PCM, for example one
// second at 44100 Hz has 88200 samples, so data holds 176400 bytes and the RIFF size is 176436.
bool WriteMixWav(const std::string& path) {
    kit::CatchUp();
    std::vector<int16_t> pcm = kit::Mixer::Get().Captured();
    const uint32_t rate = static_cast<uint32_t>(kit::Mixer::Get().Rate());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    // Writes the low bytes of v first, which gives the little-endian order that WAV uses.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
        }
    };
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fputs("RIFF", f);
    put(36 + dataBytes, 4);
    std::fputs("WAVEfmt ", f);
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(rate, 4);
    // Bytes per second and then block align, each frame being 2 channels of 2 bytes.
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    std::fputs("data", f);
    put(dataBytes, 4);
    for (int16_t s : pcm) {
        put(static_cast<uint16_t>(s), 2);
    }
    // The result reflects only whether fopen and fclose succeeded.
    return std::fclose(f) == 0;
}

} // namespace kit::headless
