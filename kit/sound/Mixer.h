// The mixer: any number of voices, one per sound handle, with volume 0 to 255 and looping.
// It plays on SDL's audio device, or, without one, runs on the kit's clock into nothing (or
// into a capture buffer). Internal to kit/.
#pragma once

#include "sound/SoundData.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>

namespace kit {

class Mixer {
public:
    static constexpr int kRate = 44100;

    static Mixer& Get();
    // With a device: opens SDL's audio output, falling back to the silent sink.
    void Start(bool withDevice, uint64_t nowMs);
    void Stop();
    // Without a device: mixes the time that has passed up to nowMs.
    void CatchUp(uint64_t nowMs);

    void Play(int handle, std::shared_ptr<const Samples> samples, size_t startFrame, bool loop,
              int volume);
    // Stops the voice; the frame it had reached, or 0 when it was not playing.
    size_t Halt(int handle, bool logIt);
    void SetVolume(int handle, int volume);
    bool IsPlaying(int handle);
    void SetLoop(int handle, bool loop);

    // The log of plays, stops and volume changes is kept only while a test asks for it.
    void RecordLog(bool on);
    std::vector<std::string> TakeLog();
    void Capture(bool on);
    std::vector<int16_t> Captured();
    // Output frames a second: kRate, or what the audio device asked for.
    int Rate();

private:
    struct Voice {
        std::shared_ptr<const Samples> samples;
        uint64_t position = 0; // in source frames, 32.32 fixed point
        uint64_t step = 0;
        bool loop = false;
        int volume = 255;
    };
    static void OnDevice(void* self, Uint8* stream, int bytes);
    // Mixes frames of stereo output; the lock is held.
    void Render(int16_t* out, size_t frames);
    void Log(std::string line);

    std::mutex mutex_;
    std::map<int, Voice> voices_;
    std::vector<std::string> log_;
    bool logging_ = false;
    std::vector<int32_t> sum_;
    bool capturing_ = false;
    std::vector<int16_t> captured_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = kRate;
    bool running_ = false;
    uint64_t startMs_ = 0, framesRendered_ = 0;
};

} // namespace kit
