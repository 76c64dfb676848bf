// The sound synthesiser of the sample data: tones (sine, square, triangle, saw, noise) with a
// pitch sweep, an attack-release envelope and a one-pole low-pass, mixed into mono PCM; effect and
// music sources in a small text form; and deterministic Ogg Vorbis encoding.
#pragma once

#include "Picture.h"

#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double start = 0;    // seconds
    double length = 0.1; // seconds
    double frequency = 440;
    double sweepTo = 0; // end frequency; 0 keeps the pitch
    double attack = 0.005;
    double release = 0.05; // at the end of the tone
    double volume = 0.5;
    double lowpass = 0; // cut-off in Hz; 0 for none
};

struct SoundSource {
    double length = 0; // seconds; the rendered sound has exactly this many samples' worth
    std::vector<Tone> tones;
};

// Mixes the tones into length × kSampleRate samples, clipped to -1..1.
std::vector<float> Render(const SoundSource& source);

// Parses an effect source:
//   length SECONDS
//   tone wave=square freq=1200 to=900 at=0 len=0.05 attack=0.002 release=0.04 vol=0.4 lowpass=0
// Lines starting with "//" and blank lines are skipped. False with "line N: ..." in error.
bool ParseEffect(std::string_view text, SoundSource& out, std::string& error);

// Parses a music source, rendered to whole bars so that it loops without a seam:
//   tempo BEATS_PER_MINUTE
//   bar BEATS_PER_BAR
//   bars COUNT
//   track wave=triangle vol=0.3 octave=4 lowpass=3000 release=0.08
//   notes c e g:2 | c5:2 r:2 | ...
// A note is a letter a-g, an optional # or b, an optional octave digit (else the track's), and
// an optional :BEATS (else 1); r is a rest. "|" marks a bar line and must fall on whole bars;
// every track must fill exactly the given bars.
bool ParseMusic(std::string_view text, SoundSource& out, std::string& error);

// Ogg Vorbis of 16-bit mono PCM at kSampleRate with a fixed stream serial, so the same samples
// give the same bytes.
Bytes EncodeOggVorbis(const std::vector<float>& samples, float quality = 0.3f);

} // namespace contentgen
