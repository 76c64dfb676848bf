/*
 * Turns text sources into mono sample buffers and Ogg Vorbis bytes. ParseEffect reads tone
 * statements directly into a SoundSource. ParseMusic reads tempo, bar and bars first, then tracks
 * whose note lines AddNotes turns into timed tones. Both check every number against fixed ranges
 * through ReadToneOptions and InRange. Render adds each tone into one buffer via RenderTone and
 * clamps the sum, and EncodeOggVorbis compresses that buffer. Noise depends only on each tone's
 * index, and the stream serial is fixed, so the same source gives the same output.
 */
#include "Synth.h"

#include "TextSource.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace contentgen {

namespace {

constexpr int kOggSerial = 0x514D5344; // fixed, so every build writes the same stream

// Returns the wave's value in -1..1 at `phase`, measured in cycles; only the fractional part p
// matters. Triangle rises from -1 at p = 0 to 1 at p = 0.5, then falls back.
double WaveValue(Wave wave, double phase, uint32_t& noise, double& held, double& lastPhase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi * p);
    case Wave::Square:
        return p < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Noise:
        // A new random value each period: the frequency sets the noise's colour.
        if (std::floor(phase) != std::floor(lastPhase) || held == 2.0) {
            // Linear congruential step on the per-tone state. Because that state is seeded per
            // tone, each render produces the same noise.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits (0 to 2^24 - 1) divided by 2^23 give 0 to just under 2, and
            // subtracting 1 gives -1 to just under 1.
            held = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        }
        lastPhase = phase;
        return held;
    }
    return 0;
}

// Adds one tone into mix, starting at sample lround(start * kSampleRate). Samples that fall
// outside the buffer are skipped, so a tone running past the sound's length is cut off. Without
// lowpass, cutoff is 1, and `filtered` follows `raw` exactly.
void RenderTone(const Tone& tone, uint32_t seed, std::vector<float>& mix) {
    const auto first = static_cast<long>(std::lround(tone.start * kSampleRate));
    const auto count = static_cast<long>(std::lround(tone.length * kSampleRate));
    const double cutoff =
        tone.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * tone.lowpass / kSampleRate) : 1.0;
    double phase = 0;
    double lastPhase = -1;
    double held = 2.0;
    double filtered = 0;
    uint32_t noise = seed * 2654435761u + 12345u;
    const double endFrequency = tone.sweepTo > 0 ? tone.sweepTo : tone.frequency;
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0 || at >= static_cast<long>(mix.size())) {
            continue;
        }
        const double t = static_cast<double>(i) / kSampleRate;
        // The sweep is exponential in progress. From 220 to 880 Hz, the tone is at 440 Hz halfway
        // through; with no `to`, endFrequency equals frequency and the pitch stays flat.
        const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        const double frequency = tone.frequency * std::pow(endFrequency / tone.frequency, progress);
        double envelope = 1.0;
        // A linear fade-in over `attack` seconds and a linear fade-out over the last `release`
        // seconds. Where the two overlap, the smaller gain applies.
        if (tone.attack > 0 && t < tone.attack) {
            envelope = t / tone.attack;
        }
        const double left = tone.length - t;
        if (tone.release > 0 && left < tone.release) {
            envelope = std::min(envelope, std::max(left / tone.release, 0.0));
        }
        const double raw = WaveValue(tone.wave, phase, noise, held, lastPhase);
        filtered += cutoff * (raw - filtered);
        mix[static_cast<size_t>(at)] += static_cast<float>(filtered * envelope * tone.volume);
        // The phase advances by the current frequency each sample, so the sweep changes pitch
        // without jumps in the waveform.
        phase += frequency / kSampleRate;
    }
}

// Built once on first use and shared by every later parse.
const std::map<std::string, Wave>& WaveNames() {
    static const std::map<std::string, Wave> names = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},
    };
    return names;
}

// The ranges a source may use: ten minutes of sound at the most, frequencies up to what the
// sample rate carries. Larger numbers would only freeze or abort the build.
constexpr double kMaxSeconds = 600;
// The Nyquist limit: half the sample rate.
constexpr double kMaxFrequency = kSampleRate / 2.0;
constexpr double kMaxVolume = 10;
// Beats a minute; beats in a bar, bars in a piece and beats in a note.
constexpr double kMaxTempo = 1000;
constexpr double kMaxBeats = 10000;

// One number setting of a tone: its key, where it goes and the values it may take.
struct ToneSetting {
    const char* key;
    // A pointer to a member of Tone, so one loop in ReadToneOptions can read each key into its own
    // field.
    double Tone::*member;
    double min;
    double max;
};
constexpr ToneSetting kToneSettings[] = {
    {"freq", &Tone::frequency, 0, kMaxFrequency}, {"to", &Tone::sweepTo, 0, kMaxFrequency},
    {"at", &Tone::start, 0, kMaxSeconds},         {"len", &Tone::length, 0, kMaxSeconds},
    {"attack", &Tone::attack, 0, kMaxSeconds},    {"release", &Tone::release, 0, kMaxSeconds},
    {"vol", &Tone::volume, 0, kMaxVolume},        {"lowpass", &Tone::lowpass, 0, kMaxFrequency},
};

// A number within min..max, or an error naming the line.
bool InRange(double value, double min, double max, const SourceLine& line, const std::string& what,
             std::string& error) {
    // The error text names the key and both limits, for example "vol must be from 0 to 10".
    if (value >= min && value <= max) {
        return true;
    }
    std::ostringstream text;
    text << what << " must be from " << min << " to " << max;
    error = LineError(line, text.str());
    return false;
}

// The tone settings shared by effect tones and music tracks.
bool ReadToneOptions(const Options& options, const SourceLine& line, Tone& tone,
                     std::string& error) {
    if (options.Has("wave")) {
        auto it = WaveNames().find(options.Text("wave"));
        if (it == WaveNames().end()) {
            error = LineError(line, "unknown wave: " + options.Text("wave"));
            return false;
        }
        tone.wave = it->second;
    }
    // Each key is read, then range-checked, in table order; the first failure stops the loop, and
    // its message is left in `error`.
    for (const ToneSetting& setting : kToneSettings) {
        if (!ReadNumber(options, setting.key, line, tone.*setting.member, error) ||
            !InRange(tone.*setting.member, setting.min, setting.max, line, setting.key, error)) {
            return false;
        }
    }
    return true;
}

bool CheckTone(const Tone& tone, const SourceLine& line, std::string& error) {
    // frequency must be above 0 because RenderTone divides the end frequency by it for the sweep,
    // and length must be above 0 for the tone to have any samples.
    if (tone.frequency <= 0 || tone.length <= 0 || tone.start < 0 || tone.volume < 0 ||
        tone.sweepTo < 0) {
        error = LineError(line, "a tone needs freq > 0, len > 0, at >= 0, vol >= 0");
        return false;
    }
    return true;
}

// One number above 0 and at most max.
bool ReadOneNumber(const SourceLine& line, double max, double& value, std::string& error) {
    // The statement must be followed by exactly one number, above 0; InRange then applies the
    // upper bound.
    std::optional<double> parsed = line.words.size() == 2 ? ParseReal(line.words[1]) : std::nullopt;
    if (!parsed || *parsed <= 0) {
        error = LineError(line, line.words[0] + " takes one number above 0");
        return false;
    }
    if (!InRange(*parsed, 0, max, line, line.words[0], error)) {
        return false;
    }
    value = *parsed;
    return true;
}

// Semitones above C of a note letter, or -1.
int NoteSemitone(char letter) {
    static const std::map<char, int> semitones = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                                  {'g', 7}, {'a', 9}, {'b', 11}};
    auto it = semitones.find(letter);
    return it == semitones.end() ? -1 : it->second;
}

struct Track {
    Tone style;
    double maxLength = 0; // len= on the track: notes sound at most this long
    int octave = 4;
    double beats = 0; // where the next note starts
};

// Each word is a bar line "|", a rest "r[:beats]" or a note "LETTER[#|b][OCTAVE][:beats]". A note
// without ":beats" lasts one beat. A rest only moves track.beats forward; it adds no tone.
bool AddNotes(const SourceLine& line, Track& track, double beatsPerBar, double secondsPerBeat,
              SoundSource& out, std::string& error) {
    for (size_t i = 1; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        if (word == "|") {
            const double bars = track.beats / beatsPerBar;
            // A bar line must fall on a whole bar: with 4 beats a bar, a "|" after 8 beats passes,
            // and one after 6 beats (1.5 bars) is an error.
            if (std::fabs(bars - std::round(bars)) > 1e-9) {
                error = LineError(line, "a bar line after " + std::to_string(track.beats) +
                                            " beats does not end a whole bar");
                return false;
            }
            continue;
        }
        const size_t colon = word.find(':');
        double beats = 1;
        if (colon != std::string::npos) {
            std::optional<double> parsed = ParseReal(std::string_view(word).substr(colon + 1));
            if (!parsed || *parsed <= 0 || *parsed > kMaxBeats) {
                error = LineError(line, "bad length in note " + word);
                return false;
            }
            beats = *parsed;
        }
        const std::string pitch = word.substr(0, colon);
        if (pitch != "r") {
            int semitone = pitch.empty() ? -1 : NoteSemitone(pitch[0]);
            size_t at = 1;
            if (semitone >= 0 && at < pitch.size() && (pitch[at] == '#' || pitch[at] == 'b')) {
                semitone += pitch[at] == '#' ? 1 : -1;
                ++at;
            }
            int octave = track.octave;
            // Any text after the letter and accidental must be an octave number. Text that does
            // not parse becomes -100, and the range check below rejects it.
            if (semitone >= 0 && at < pitch.size()) {
                std::optional<int> parsed = ParseInt(std::string_view(pitch).substr(at));
                octave = parsed.value_or(-100);
                at = pitch.size();
            }
            // Octaves 0 to 8 are accepted; the octave only changes for this note, while
            // track.octave stays the default.
            if (semitone < 0 || at != pitch.size() || octave < 0 || octave > 8) {
                error = LineError(line, "bad note " + word);
                return false;
            }
            Tone tone = track.style;
            // Noise keeps the track's colour: its notes only place the hits.
            if (tone.wave != Wave::Noise) {
                // MIDI numbering with 69 as A at 440 Hz: "a4" gives 12 * 5 + 9 = 69, which is 440
                // Hz, and "c#5" gives 73.
                const int midi = 12 * (octave + 1) + semitone;
                tone.frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
            }
            // At tempo 120, secondsPerBeat is 0.5, so a note starting on beat 6 with ":2" begins
            // at 3 s and lasts 1 s, unless the track's len cuts it shorter.
            tone.start = track.beats * secondsPerBeat;
            tone.length = beats * secondsPerBeat;
            if (track.maxLength > 0) {
                tone.length = std::min(tone.length, track.maxLength);
            }
            // The release is limited to half the note, so a short note still reaches its full
            // level before fading out.
            tone.release = std::min(tone.release, tone.length / 2);
            out.tones.push_back(tone);
        }
        track.beats += beats;
    }
    return true;
}

} // namespace

std::vector<float> Render(const SoundSource& source) {
    // The buffer holds exactly length seconds; tones that run past it are cut off in RenderTone.
    // Each tone gets the next seed, so two noise tones sound different but are the same on every
    // run.
    std::vector<float> mix(static_cast<size_t>(std::lround(source.length * kSampleRate)), 0.0f);
    uint32_t seed = 1;
    for (const Tone& tone : source.tones) {
        RenderTone(tone, seed++, mix);
    }
    for (float& sample : mix) {
        // Overlapping tones can sum beyond full scale; clamping keeps every sample in -1..1.
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return mix;
}

bool ParseEffect(std::string_view text, SoundSource& out, std::string& error) {
    // out is reset, so a failed parse never leaves tones from an earlier call. Statements may come
    // in any order, but a length above 0 must appear somewhere.
    out = {};
    for (const SourceLine& line : SplitSourceLines(text)) {
        if (line.words[0] == "length") {
            if (!ReadOneNumber(line, kMaxSeconds, out.length, error)) {
                return false;
            }
        } else if (line.words[0] == "tone") {
            Options options = ParseOptions(line, 1);
            Tone tone;
            if (!options.plain.empty()) {
                error = LineError(line, "not a key=value setting: " + options.plain[0]);
                return false;
            }
            // Unlike a music track, an effect tone must give its own freq and len; CheckTone
            // rejects a tone that has neither.
            if (!ReadToneOptions(options, line, tone, error) || !CheckTone(tone, line, error)) {
                return false;
            }
            out.tones.push_back(tone);
        } else {
            error = LineError(line, "unknown statement " + line.words[0]);
            return false;
        }
    }
    if (out.length <= 0) {
        error = "no length";
        return false;
    }
    return true;
}

bool ParseMusic(std::string_view text, SoundSource& out, std::string& error) {
    out = {};
    double tempo = 0;
    double beatsPerBar = 0;
    double bars = 0;
    std::vector<Track> tracks;
    std::vector<SourceLine> lines = SplitSourceLines(text);
    for (const SourceLine& line : lines) {
        const std::string& word = line.words[0];
        if (word == "tempo" || word == "bar" || word == "bars") {
            // Tracks depend on these three values, so all of them must appear before the first
            // track statement.
            if (!tracks.empty()) {
                error = LineError(line, word + " must come before the first track");
                return false;
            }
            double& target = word == "tempo" ? tempo : word == "bar" ? beatsPerBar : bars;
            if (!ReadOneNumber(line, word == "tempo" ? kMaxTempo : kMaxBeats, target, error)) {
                return false;
            }
        } else if (word == "track") {
            if (tempo <= 0 || beatsPerBar <= 0 || bars <= 0) {
                error = LineError(line, "tempo, bar and bars come first");
                return false;
            }
            Options options = ParseOptions(line, 1);
            Track track;
            // The track's tone starts from these values before the line's settings are read over
            // them.
            track.style.attack = 0.01;
            track.style.release = 0.08;
            track.style.volume = 0.25;
            if (!ReadToneOptions(options, line, track.style, error) ||
                !ReadInt(options, "octave", line, track.octave, error)) {
                return false;
            }
            // `len` on a track is a cap on note length, not a note length; AddNotes sets each
            // note's own length from its beats.
            if (options.Has("len")) {
                track.maxLength = track.style.length;
            }
            tracks.push_back(track);
        } else if (word == "notes") {
            if (tracks.empty()) {
                error = LineError(line, "notes before any track");
                return false;
            }
            // 60 / tempo converts beats to seconds; each notes line adds to the most recent track
            // only.
            if (!AddNotes(line, tracks.back(), beatsPerBar, 60.0 / tempo, out, error)) {
                return false;
            }
        } else {
            error = LineError(line, "unknown statement " + word);
            return false;
        }
    }
    if (tracks.empty()) {
        error = "no track";
        return false;
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Every track must fill exactly bars * beatsPerBar beats, so all tracks end together.
        if (std::fabs(tracks[i].beats - bars * beatsPerBar) > 1e-9) {
            error = "track " + std::to_string(i + 1) + " has " + std::to_string(tracks[i].beats) +
                    " beats, not " + std::to_string(bars * beatsPerBar);
            return false;
        }
    }
    // For example, 8 bars of 4 beats at tempo 120 gives 32 * 0.5 = 16 seconds.
    out.length = bars * beatsPerBar * 60.0 / tempo;
    if (out.length > kMaxSeconds) {
        error = "the music lasts " + std::to_string(out.length) + " seconds, more than " +
                std::to_string(static_cast<int>(kMaxSeconds));
        return false;
    }
    return true;
}

Bytes EncodeOggVorbis(const std::vector<float>& samples, float quality) {
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at kSampleRate in variable-bitrate mode. If setup fails, the function returns
    // empty bytes.
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    // The three Vorbis header packets are flushed as their own pages before any audio, so the
    // stream starts with them.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(page);
    }

    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // Samples are fed in chunks of up to 1024. Once all are used, count is 0, and writing 0
        // samples tells the encoder the stream has ended. An empty input ends on the first pass.
        const size_t count = std::min(kChunk, samples.size() - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                // Through 16 bits, as the game's mixer plays it.
                buffer[0][i] =
                    static_cast<float>(std::lround(samples[done + i] * 32767.0)) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // Drains every block the encoder has ready, and each packet from it, into pages. The page
        // marked end-of-stream ends the loop.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page) != 0) {
                        ended = true;
                    }
                }
            }
        }
        if (count == 0) {
            // After the end has been signalled, whatever is still buffered is flushed, so the last
            // partial page is written out too.
            while (ogg_stream_flush(&stream, &page) != 0) {
                append(page);
            }
            ended = true;
        }
    }
    // Everything set up above is cleared once the stream is finished.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace contentgen
