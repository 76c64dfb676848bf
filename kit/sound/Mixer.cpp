/*
 * Mixes every playing voice into 16-bit stereo, either inside SDL's audio callback or, when no
 * device is open, on demand from the kit's millisecond clock. One mutex guards the voices, the
 * log, the capture buffer and the frame counters. OnDevice, CatchUp and every public call take it,
 * and Render relies on it being held. Start has to run before CatchUp renders anything, since it
 * sets running_, the start time and the output rate. Voices are keyed by sound handle, and a
 * one-shot voice removes itself inside Render once it runs past its last frame.
 */
#include "sound/Mixer.h"

#include "core/KitLog.h"
#include "sound/AlsaMessages.h"

#include <algorithm>

namespace kit {

Mixer& Mixer::Get() {
    // Never destroyed, like the kit's state (see State): the device's thread may still call it
    // while the process ends.
    static Mixer& mixer = *new Mixer;
    return mixer;
}

void Mixer::Start(bool withDevice, uint64_t nowMs) {
    // Stop comes first so that a second Start closes any open device and drops the old voices
    // instead of leaking them.
    Stop();
    // The rate is reset here because a device opened earlier may have changed it, and without a
    // device the mixer runs at kRate.
    rate_ = kRate;
    if (withDevice) {
        // Without a sound card SDL's ALSA probe would print some 80 lines before the game's own:
        // they are counted, and the count goes before the line that says how the sound plays.
        CountAlsaMessages();
        std::string silent;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            silent = std::string("sound: no audio (") + SDL_GetError() + "); playing silently";
        } else {
            SDL_AudioSpec want{}, have{};
            want.freq = kRate;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = &Mixer::OnDevice;
            want.userdata = this;
            // SDL_AUDIO_ALLOW_FREQUENCY_CHANGE lets only the rate differ, so the callback still
            // gets signed 16-bit stereo, while have.freq becomes the output rate that Play's step
            // and CatchUp's frame count use.
            device_ =
                SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (device_ == 0) {
                silent = std::string("sound: no audio device (") + SDL_GetError() +
                         "); playing silently";
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                rate_ = have.freq;
            }
        }
        // Read after the device is opened, so that it covers every message from the probe, and
        // logged before the silent line so that the cause comes ahead of the outcome.
        if (const int messages = TakeAlsaMessageCount()) {
            KitLog("sound: the audio library reported " + std::to_string(messages) +
                   (messages == 1 ? " problem" : " problems") + " while looking for a device");
        }
        if (!silent.empty()) {
            KitLog(silent);
        }
    }
    std::lock_guard lock(mutex_);
    running_ = true;
    startMs_ = nowMs;
    framesRendered_ = 0;
    // The device is unpaused last, after running_ and the counters are set, so its first callback
    // mixes from a consistent state.
    if (device_) {
        SDL_PauseAudioDevice(device_, 0);
    }
}

void Mixer::Stop() {
    // The device is closed before the mutex is taken: the callback locks the same mutex, so
    // waiting for it while holding the lock would never end.
    if (device_) {
        SDL_CloseAudioDevice(device_); // waits for a running callback
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard lock(mutex_);
    voices_.clear();
    running_ = false;
}

void Mixer::CatchUp(uint64_t nowMs) {
    std::lock_guard lock(mutex_);
    // A device drives its own callback, so there is nothing to catch up; a clock behind startMs_
    // is skipped rather than letting the subtraction wrap.
    if (!running_ || device_ || nowMs < startMs_) {
        return;
    }
    // Frames due since Start, for example 1500 ms at 44100 Hz gives 1500 * 44100 / 1000 = 66150
    // frames, which is then mixed in chunks of at most 4096.
    uint64_t due = (nowMs - startMs_) * static_cast<uint64_t>(rate_) / 1000;
    std::vector<int16_t> out;
    while (framesRendered_ < due) {
        size_t frames = static_cast<size_t>(std::min<uint64_t>(due - framesRendered_, 4096));
        if (voices_.empty() && !capturing_) {
            // With no voices and no capture the whole gap is counted in one step and nothing is
            // mixed.
            frames = static_cast<size_t>(due - framesRendered_); // nothing to hear or keep
        } else {
            out.resize(frames * 2);
            Render(out.data(), frames);
        }
        framesRendered_ += frames;
    }
}

void Mixer::OnDevice(void* self, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(self);
    std::lock_guard lock(mixer->mutex_);
    // Each stereo 16-bit frame is 4 bytes, so a 4096-byte request is 1024 frames.
    mixer->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 4);
}

void Mixer::Render(int16_t* out, size_t frames) {
    // Voices are summed in 32 bits so that several loud ones can add up before the single clamp at
    // the end.
    sum_.assign(frames * 2, 0);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const Samples& s = *v.samples;
        const size_t total = s.Frames();
        bool ended = false;
        for (size_t i = 0; i < frames; ++i) {
            size_t at = static_cast<size_t>(v.position >> 32);
            if (at >= total) {
                if (!v.loop || total == 0) {
                    ended = true;
                    break;
                }
                // The modulo keeps the fractional part, so with 100 frames a position of 100.5
                // wraps to 0.5 and not to 0.
                v.position %= static_cast<uint64_t>(total) << 32;
                at = static_cast<size_t>(v.position >> 32);
            }
            // Linear interpolation towards the next frame (the first one when looping).
            size_t next = at + 1 < total ? at + 1 : v.loop ? 0 : at;
            // The top 16 bits of the 32-bit fraction are used as the weight, so 0x8000 takes
            // halfway between a and b.
            int64_t frac = static_cast<int64_t>((v.position >> 16) & 0xFFFF);
            for (int c = 0; c < 2; ++c) {
                // A mono source feeds its single channel to both outputs.
                int ch = s.channels == 2 ? c : 0;
                int64_t a = s.data[at * s.channels + ch], b = s.data[next * s.channels + ch];
                int64_t sample = a + (((b - a) * frac) >> 16);
                // Volume scales linearly out of 255, so 255 leaves the sample unchanged and 0
                // silences it.
                sum_[i * 2 + c] += static_cast<int32_t>(sample * v.volume / 255);
            }
            v.position += v.step;
        }
        if (ended) {
            Log("end " + std::to_string(it->first));
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
    }
    if (capturing_) {
        captured_.insert(captured_.end(), out, out + frames * 2);
    }
}

void Mixer::Play(int handle, std::shared_ptr<const Samples> samples, size_t startFrame, bool loop,
                 int volume) {
    std::lock_guard lock(mutex_);
    Voice v;
    // Source frames advanced per output frame in 32.32 fixed point: a 22050 Hz sound at 44100 Hz
    // gets step 0x80000000, half a frame.
    v.step = (static_cast<uint64_t>(samples->rate) << 32) / static_cast<uint64_t>(rate_);
    v.position = static_cast<uint64_t>(startFrame) << 32;
    v.samples = std::move(samples);
    v.loop = loop;
    v.volume = volume;
    // Assigning by handle replaces any voice already playing for that handle, so one handle never
    // has two voices.
    voices_[handle] = std::move(v);
    Log("play " + std::to_string(handle) + (loop ? " loop" : " once") + " volume " +
        std::to_string(volume));
}

size_t Mixer::Halt(int handle, bool logIt) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return 0;
    }
    // Only the whole frame is returned, so a resumed voice starts at the beginning of that frame.
    size_t at = static_cast<size_t>(it->second.position >> 32);
    voices_.erase(it);
    if (logIt) {
        Log("stop " + std::to_string(handle));
    }
    return at;
}

void Mixer::SetVolume(int handle, int volume) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(handle);
    if (it != voices_.end()) {
        it->second.volume = volume;
    }
    // The change is logged whether or not the handle has a voice.
    Log("volume " + std::to_string(handle) + " " + std::to_string(volume));
}

bool Mixer::IsPlaying(int handle) {
    std::lock_guard lock(mutex_);
    return voices_.count(handle) != 0;
}

void Mixer::SetLoop(int handle, bool loop) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(handle);
    if (it != voices_.end()) {
        it->second.loop = loop;
    }
}

void Mixer::Log(std::string line) {
    // The cap of 100000 lines bounds the log when a test records it and never takes it.
    if (logging_ && log_.size() < 100000) {
        log_.push_back(std::move(line));
    }
}

void Mixer::RecordLog(bool on) {
    std::lock_guard lock(mutex_);
    logging_ = on;
    // Turning the log on or off also discards lines that have not been taken.
    log_.clear();
}

std::vector<std::string> Mixer::TakeLog() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(log_);
    return out;
}

void Mixer::Capture(bool on) {
    std::lock_guard lock(mutex_);
    capturing_ = on;
    // Starting or stopping a capture always begins from an empty buffer.
    captured_.clear();
}

std::vector<int16_t> Mixer::Captured() {
    std::lock_guard lock(mutex_);
    return captured_;
}

int Mixer::Rate() {
    std::lock_guard lock(mutex_);
    return rate_;
}

} // namespace kit
