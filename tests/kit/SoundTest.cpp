/*
 * Tests the kit's sound functions, mostly on the headless backend of the HeadlessKit fixture and,
 * in the SoundDevice tests, on the real SDL backend. Each test makes sounds with the fixtures
 * (Tone, WriteWav, WriteOggVorbis), writes them under a name with Place, and loads them with
 * LoadSoundMem. It then checks them through IsSoundPlaying, timed with WaitMilliseconds, and
 * through the event log that RecordSoundLog starts and TakeSoundLog drains. The SoundDevice tests
 * set SDL environment variables before UseReal, pair DxLib_Init with DxLib_End, and end with
 * Use(0).
 */
#include "HeadlessKit.h"
#include "MediaFixtures.h"
#include "kit/sound/AlsaMessages.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <latch>
#include <thread>

using fixtures::Bytes;
using fixtures::Place;

namespace {

// Builds one expected log line: Event("play", 3, " loop volume 255") gives "play 3 loop volume
// 255". The rest string must bring its own leading space.
std::string Event(const char* what, int handle, const char* rest = "") {
    return std::string(what) + " " + std::to_string(handle) + rest;
}

using SoundTest = HeadlessKit;

TEST_F(SoundTest, OggAndWavDecodeToTheirLength) {
    struct Case {
        const char* name;
        Bytes bytes;
        int milliseconds;
    };
    auto mono = fixtures::Tone(11025, 1, 22050, 440, 0.5);   // 500 ms
    auto stereo = fixtures::Tone(44100, 2, 44100, 220, 0.5); // 1000 ms
    Case cases[] = {
        {"wav8", fixtures::WriteWav(mono, 1, 22050, 8), 500},
        {"wav16", fixtures::WriteWav(mono, 1, 22050, 16), 500},
        {"wav24", fixtures::WriteWav(mono, 1, 22050, 24), 500},
        {"wav-float", fixtures::WriteWav(mono, 1, 22050, 32), 500},
        {"wav-stereo", fixtures::WriteWav(stereo, 2, 44100), 1000},
        {"ogg-mono", fixtures::WriteOggVorbis(mono, 1, 22050), 500},
        {"ogg-stereo", fixtures::WriteOggVorbis(stereo, 2, 44100), 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int sound = LoadSoundMem(Place(c.name, c.bytes).c_str(), 3, -1);
        ASSERT_GE(sound, 0) << ::testing::PrintToString(kit::headless::TakeKitLog());
        // Started after the load, so the log holds only the play and end events of this case.
        kit::headless::RecordSoundLog();
        ASSERT_EQ(PlaySoundMem(sound, kPlayBackground, 1), 0);
        // Checking 10 ms before and 10 ms after the expected end brackets the decoded length: for
        // 500 ms the sound must still play at 490 ms and be over at 510 ms.
        WaitMilliseconds(c.milliseconds - 10);
        EXPECT_TRUE(kit::headless::IsSoundPlaying(sound));
        WaitMilliseconds(20);
        EXPECT_FALSE(kit::headless::IsSoundPlaying(sound));
        // A single play at full volume logs "play N once volume 255", then "end N" when it runs
        // out.
        EXPECT_EQ(kit::headless::TakeSoundLog(),
                  (std::vector<std::string>{Event("play", sound, " once volume 255"),
                                            Event("end", sound)}));
    }
}

// As the pictures: a sound file changed under the same name is decoded anew while tests share
// decoded files.
TEST_F(SoundTest, SharedDecodesGiveOnlyWhatTheFileHoldsNow) {
    struct SharingOff {
        // The destructor turns sharing off on every exit from the test, so the setting does not
        // reach later tests.
        ~SharingOff() { kit::headless::ShareDecodedMedia(false); }
    } sharingOff;
    kit::headless::ShareDecodedMedia(true);
    // True only when the sound still plays 10 ms before the given length and has ended 10 ms after
    // it.
    const auto playsFor = [](int sound, int milliseconds) {
        EXPECT_EQ(PlaySoundMem(sound, kPlayBackground, 1), 0);
        WaitMilliseconds(milliseconds - 10);
        const bool playing = kit::headless::IsSoundPlaying(sound);
        WaitMilliseconds(20);
        return playing && !kit::headless::IsSoundPlaying(sound);
    };
    const std::u16string name =
        Place("shared.ogg", fixtures::WriteOggVorbis(fixtures::Tone(11025, 1, 22050, 440, 0.5), 1,
                                                     22050)); // 500 ms
    EXPECT_TRUE(playsFor(LoadSoundMem(name.c_str(), 3, -1), 500));
    // A second load of the unchanged file plays the same 500 ms while decodes are shared.
    EXPECT_TRUE(playsFor(LoadSoundMem(name.c_str(), 3, -1), 500));
    // Overwrites the same name with 22050 frames, 1000 ms at 22050 Hz, so the next load must not
    // give the shared 500 ms decode.
    Place("shared.ogg",
          fixtures::WriteOggVorbis(fixtures::Tone(22050, 1, 22050, 440, 0.5), 1, 22050));
    EXPECT_TRUE(playsFor(LoadSoundMem(name.c_str(), 3, -1), 1000)) << "a changed file";
}

TEST_F(SoundTest, LoopingLoopsAndStoppedStops) {
    int sound = LoadSoundMem(
        Place("loop", fixtures::WriteWav(fixtures::Tone(4410, 1, 44100, 440, 0.5), 1, 44100))
            .c_str());
    ASSERT_GE(sound, 0);
    kit::headless::RecordSoundLog();
    PlaySoundMem(sound, kPlayLoop, 1);
    WaitMilliseconds(1000); // ten times its length
    EXPECT_TRUE(kit::headless::IsSoundPlaying(sound));
    // StopSoundMem ends a loop at once: IsSoundPlaying is false right after, and the log ends with
    // "stop" rather than "end".
    EXPECT_EQ(StopSoundMem(sound), 0);
    EXPECT_FALSE(kit::headless::IsSoundPlaying(sound));
    // Waiting after the stop shows that no later event is added to the log.
    WaitMilliseconds(500);
    EXPECT_EQ(
        kit::headless::TakeSoundLog(),
        (std::vector<std::string>{Event("play", sound, " loop volume 255"), Event("stop", sound)}));
    EXPECT_EQ(StopSoundMem(sound), 0) << "stopping a stopped sound is no error";
    // Play type 0 is refused with -1.
    EXPECT_EQ(PlaySoundMem(sound, 0, 1), -1) << "only the background and loop types";
}

// A game playing for hours keeps no log; a test asks for one, and may end it again.
TEST_F(SoundTest, TheLogIsKeptOnlyWhileATestAsksForIt) {
    int sound = LoadSoundMem(
        Place("log", fixtures::WriteWav(fixtures::Tone(4410, 1, 44100, 440, 0.5), 1, 44100))
            .c_str());
    ASSERT_GE(sound, 0);
    // When logged, one round gives five events: a single play, a volume change, its end within the
    // 200 ms wait (the sound lasts 100 ms), a loop play and a stop.
    auto playTwice = [sound] {
        PlaySoundMem(sound, kPlayBackground, 1);
        // The new volume also holds for the next play, which logs volume 90.
        ChangeVolumeSoundMem(90, sound);
        WaitMilliseconds(200); // it ends
        PlaySoundMem(sound, kPlayLoop, 1);
        StopSoundMem(sound);
    };
    playTwice();
    EXPECT_TRUE(kit::headless::TakeSoundLog().empty()) << "off until asked for";
    kit::headless::RecordSoundLog();
    playTwice();
    EXPECT_EQ(
        kit::headless::TakeSoundLog(),
        (std::vector<std::string>{Event("play", sound, " once volume 90"),
                                  Event("volume", sound, " 90"), Event("end", sound),
                                  Event("play", sound, " loop volume 90"), Event("stop", sound)}));
    playTwice();
    // Ending the log discards the events of the third round.
    kit::headless::RecordSoundLog(false);
    EXPECT_TRUE(kit::headless::TakeSoundLog().empty()) << "ending it drops what it held";
    playTwice();
    // After the log is ended, new plays are not kept either.
    EXPECT_TRUE(kit::headless::TakeSoundLog().empty());
}

TEST_F(SoundTest, StoppedSoundResumesOrRestarts) {
    int sound = LoadSoundMem(
        Place("resume", fixtures::WriteWav(fixtures::Tone(44100, 1, 44100, 440, 0.5), 1, 44100))
            .c_str());
    // With a last argument of 1, playback starts from the beginning; with 0 it continues from
    // where StopSoundMem left it. The waits below time each case against the 1000 ms sound.
    PlaySoundMem(sound, kPlayBackground, 1);
    WaitMilliseconds(600);
    StopSoundMem(sound);
    PlaySoundMem(sound, kPlayBackground, 0); // 400 ms left
    WaitMilliseconds(410);
    EXPECT_FALSE(kit::headless::IsSoundPlaying(sound));
    PlaySoundMem(sound, kPlayBackground, 1); // the whole second again
    WaitMilliseconds(600);
    EXPECT_TRUE(kit::headless::IsSoundPlaying(sound));
}

TEST_F(SoundTest, DuplicatePlaysIndependentlyOfItsSource) {
    int source = LoadSoundMem(
        Place("dup", fixtures::WriteWav(fixtures::Tone(44100, 1, 44100, 440, 0.5), 1, 44100))
            .c_str());
    // The volume set before duplicating carries to the copy, whose play logs volume 200.
    ChangeVolumeSoundMem(200, source);
    int copy = DuplicateSoundMem(source, 3);
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, source);
    kit::headless::RecordSoundLog();
    PlaySoundMem(source, kPlayLoop, 1);
    PlaySoundMem(copy, kPlayBackground, 1);
    // Only the copy logs this change; the source keeps 200.
    ChangeVolumeSoundMem(50, copy);
    StopSoundMem(source);
    EXPECT_TRUE(kit::headless::IsSoundPlaying(copy));
    ReleaseHandle(source);
    EXPECT_TRUE(kit::headless::IsSoundPlaying(copy)) << "the samples are shared, not owned";
    // 1010 ms lets the copy's one-second single play run out, which adds its "end" event after the
    // source's stop.
    WaitMilliseconds(1010);
    EXPECT_EQ(kit::headless::TakeSoundLog(),
              (std::vector<std::string>{Event("play", source, " loop volume 200"),
                                        Event("play", copy, " once volume 200"),
                                        Event("volume", copy, " 50"), Event("stop", source),
                                        Event("end", copy)}));
    // A released handle can no longer be duplicated.
    EXPECT_EQ(DuplicateSoundMem(source), -1) << "released";
}

TEST_F(SoundTest, VolumeScalesTheMixAndTheMixSavesAsWav) {
    int sound = LoadSoundMem(
        Place("vol", fixtures::WriteWav(fixtures::Tone(44100, 2, 44100, 441, 0.5), 2, 44100))
            .c_str());
    // Mix capture records only what plays between these calls. 200 ms at 44100 Hz is 8820 frames,
    // four bytes each for two 16-bit channels, after a 44-byte header.
    kit::headless::CaptureMix(true);
    PlaySoundMem(sound, kPlayBackground, 1);
    WaitMilliseconds(100);
    ChangeVolumeSoundMem(128, sound);
    WaitMilliseconds(100);
    std::string path = fixtures::TempFile("mix.wav");
    ASSERT_TRUE(kit::headless::WriteMixWav(path));
    kit::headless::CaptureMix(false);
    Bytes wav = fixtures::Load(path);
    ASSERT_EQ(wav.size(), 44u + 8820 * 4);
    // Reads interleaved little-endian 16-bit samples after the header; a frame index is doubled
    // because each frame holds two samples.
    auto peak = [&](size_t fromFrame, size_t toFrame) {
        int best = 0;
        for (size_t i = fromFrame * 2; i < toFrame * 2; ++i) {
            auto s = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
            best = std::max(best, std::abs(int(s)));
        }
        return best;
    };
    // The first 100 ms play at full volume, with a peak near 16383, half of full scale. After the
    // change, volume 128 scales it to 16383 * 128 / 255 = 8223, within 200 either way.
    EXPECT_NEAR(peak(0, 4410), 16383, 200);
    EXPECT_NEAR(peak(4410, 8820), 16383 * 128 / 255, 200);
}

TEST_F(SoundTest, DamagedSoundsFailWithALogLine) {
    Bytes wav = fixtures::WriteWav(fixtures::Tone(22050, 1, 22050, 440, 0.5), 1, 22050);
    Bytes ogg = fixtures::WriteOggVorbis(fixtures::Tone(44100, 2, 44100, 440, 0.5), 2, 44100);
    Bytes odd = wav;
    odd[34] = 12; // 12 bits a sample
    Bytes silent = wav;
    silent[22] = 0; // no channels, and so no bytes a frame
    silent[32] = 0;
    std::string text = "not a sound";
    // Cut files, bare headers, bad header fields, text and an empty file: each must fail with
    // exactly one log line that names the file.
    std::pair<std::string, Bytes> files[] = {
        {"wav-half", Bytes(wav.begin(), wav.begin() + wav.size() / 2)},
        {"wav-head", Bytes(wav.begin(), wav.begin() + 12)},
        {"wav-12bit", odd},
        {"wav-no-channels", silent},
        {"ogg-cut", Bytes(ogg.begin(), ogg.begin() + ogg.size() * 2 / 3)},
        {"ogg-head", Bytes(ogg.begin(), ogg.begin() + 40)},
        {"garbage", Bytes(text.begin(), text.end())},
        {"empty", Bytes()},
    };
    // Drains earlier lines so that the first case's count sees only its own line.
    kit::headless::TakeKitLog();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadSoundMem(Place(name, bytes).c_str()), -1);
        auto log = kit::headless::TakeKitLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(name), std::string::npos);
    }
    // A path that does not exist fails too; its log is not checked.
    EXPECT_EQ(LoadSoundMem(u"no\\such.ogg"), -1);
}

TEST_F(SoundTest, ReleasedSoundsAreGoneAndReleaseStaysHarmless) {
    Bytes wav = fixtures::WriteWav(fixtures::Tone(4410, 1, 44100, 440, 0.5), 1, 44100);
    int a = LoadSoundMem(Place("rel-a", wav).c_str());
    int b = LoadSoundMem(Place("rel-b", wav).c_str());
    PlaySoundMem(a, kPlayLoop, 1);
    // Releasing a playing sound stops it, and the freed handle then refuses PlaySoundMem with -1.
    EXPECT_EQ(ReleaseHandle(a), 0);
    EXPECT_FALSE(kit::headless::IsSoundPlaying(a));
    EXPECT_EQ(PlaySoundMem(a, kPlayBackground, 1), -1);
    // ReleaseAllSounds frees b as well, so volume and stop on it now return -1, unlike a stop on a
    // stopped but loaded sound.
    EXPECT_EQ(ReleaseAllSounds(), 0);
    EXPECT_EQ(ChangeVolumeSoundMem(10, b), -1);
    EXPECT_EQ(StopSoundMem(b), -1);
    int c = LoadSoundMem(Place("rel-c", wav).c_str());
    PlaySoundMem(c, kPlayLoop, 1);
    // After Stop, releasing is still harmless and returns 0 for one handle or for all.
    Stop();
    EXPECT_EQ(ReleaseHandle(c), 0);
    EXPECT_EQ(ReleaseAllSounds(), 0);
    EXPECT_EQ(LoadSoundMem(Place("rel-d", wav).c_str()), -1) << "nothing loads before the start";
}

TEST_F(SoundTest, SoundThemeFilesDecode) {
    const std::filesystem::path dir = "/usr/share/sounds/freedesktop/stereo";
    int loaded = 0;
    if (std::filesystem::exists(dir)) {
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            // Decodes at most four .oga files; continue rather than break, so the loop simply
            // passes the rest.
            if (e.path().extension() != ".oga" || loaded == 4) {
                continue;
            }
            std::string path = e.path().string();
            int sound = LoadSoundMem(std::u16string(path.begin(), path.end()).c_str());
            // Stops at the first theme file that fails to decode, printing its path and the kit
            // log.
            ASSERT_GE(sound, 0) << path << ::testing::PrintToString(kit::headless::TakeKitLog());
            PlaySoundMem(sound, kPlayBackground, 1);
            WaitMilliseconds(20);
            EXPECT_TRUE(kit::headless::IsSoundPlaying(sound)) << path;
            ++loaded;
        }
    }
    if (loaded == 0) {
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
}

} // namespace

namespace {

// The real backend, with SDL's dummy video driver standing in for a display.
TEST(SoundDevice, RealBackendLoadsAndPlaysWithOrWithoutAnAudioDevice) {
    Bytes wav = fixtures::WriteWav(fixtures::Tone(4410, 1, 44100, 440, 0.5), 1, 44100);
    std::u16string name = Place("device", wav);
    std::u16string picture = Place("device-picture", fixtures::WritePng(fixtures::Pattern(true)));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        // Set before UseReal and DxLib_Init in each round: "dummy" gives SDL an audio device, and
        // an unknown name makes opening one fail.
        setenv("SDL_AUDIODRIVER", driver, 1);
        kit::headless::UseReal();
        kit::headless::TakeKitLog();
        ASSERT_EQ(DxLib_Init(), 0);
        bool silent = false;
        for (const auto& line : kit::headless::TakeKitLog()) {
            silent |= line.find("playing silently") != std::string::npos;
        }
        // The kit must start in both rounds and log "playing silently" only when no device opened.
        EXPECT_EQ(silent, std::string(driver) != "dummy");
        int sound = LoadSoundMem(name.c_str());
        EXPECT_GE(sound, 0);
        // The real backend must load pictures too, with the dummy video driver.
        EXPECT_GE(LoadImageFile(picture.c_str()), 0);
        EXPECT_EQ(PlaySoundMem(sound, kPlayLoop, 1), 0);
        WaitMilliseconds(30);
        EXPECT_TRUE(kit::headless::IsSoundPlaying(sound));
        // Each round ends the kit, so the next round's DxLib_Init starts afresh with the new
        // driver.
        EXPECT_EQ(DxLib_End(), 0);
    }
    unsetenv("SDL_AUDIODRIVER");
    kit::headless::Use(0);
}

// Without a sound card ALSA complains some 80 times while SDL opens it: not on the terminal, and
// not line by line in the log either, where one line counts the complaints just before the line
// that says the game plays silently.
TEST(SoundDevice, AlsaComplaintsAreCountedNotPrinted) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    kit::headless::UseReal();
    kit::headless::TakeKitLog();
    ::testing::internal::CaptureStderr();
    const int started = DxLib_Init();
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    // Unset before the ASSERT, so the variable is cleared even when the start fails.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(started, 0);
    // (Here the kit's own log is stderr, each of its lines under "kit: ".)
    EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
    const std::vector<std::string> log = kit::headless::TakeKitLog();
    const std::string counted = "sound: the audio library reported ";
    std::vector<size_t> counts;
    // log.size() stands for "no silence line found".
    size_t silent = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_FALSE(log[i].starts_with("ALSA lib")) << log[i];
        if (log[i].starts_with(counted)) {
            counts.push_back(i);
        }
        if (log[i].find("playing silently") != std::string::npos) {
            silent = i;
        }
    }
    // At most one count line may appear, whatever ALSA does.
    EXPECT_LE(counts.size(), 1u) << ::testing::PrintToString(log);
    // Where ALSA is installed but finds no card, it did complain.
    if (silent < log.size() && std::filesystem::exists("/usr/share/alsa/alsa.conf")) {
        ASSERT_EQ(counts.size(), 1u) << ::testing::PrintToString(log);
        EXPECT_EQ(counts[0] + 1, silent) << ::testing::PrintToString(log);
        EXPECT_GT(std::atoi(log[counts[0]].c_str() + counted.size()), 0) << log[counts[0]];
        EXPECT_TRUE(log[counts[0]].ends_with(" while looking for a device")) << log[counts[0]];
    }
    EXPECT_EQ(DxLib_End(), 0);
    kit::headless::Use(0);
}

// ALSA calls its handler on whatever thread met the problem, SDL's hot-plug thread among them:
// messages sent from many threads at once are all counted.
TEST(SoundDevice, AlsaMessagesFromManyThreadsAreAllCounted) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        // Skipped where libasound.so.2 cannot be opened.
        GTEST_SKIP() << "the ALSA library is not installed";
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The library's own pointer to the handler it calls, which the kit replaces.
    auto* const handler = static_cast<Handler*>(dlsym(alsa, "snd_lib_error"));
    ASSERT_NE(handler, nullptr);
    // The first take drains any count from earlier, so the total below starts at 0.
    kit::CountAlsaMessages();
    kit::TakeAlsaMessageCount();
    constexpr int kThreads = 8, kEach = 20000;
    std::latch start(kThreads); // all at once, so that their counting overlaps
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([handler, &start] {
            start.arrive_and_wait();
            // Each thread calls the library's current handler 20000 times with printf-style
            // arguments, as ALSA would.
            for (int i = 0; i < kEach; ++i) {
                (*handler)("pcm.c", 1, "probe", -19, "cannot find card '%d'", i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All 8 * 20000 = 160000 calls must be counted, and a second take returns 0, so taking resets
    // the count.
    EXPECT_EQ(kit::TakeAlsaMessageCount(), kThreads * kEach);
    EXPECT_EQ(kit::TakeAlsaMessageCount(), 0);
    // Balances the dlopen above.
    dlclose(alsa);
}

} // namespace
