/*
 * Tests sound effects, scene music and the music controller on the headless kit, whose sound log
 * records what its mixer did. SoundTest starts the kit and writes three tones as Ogg files;
 * TearDown stops the global music, empties SETable and ends the kit, so that no sound outlives a
 * test. SoundLog takes the lines recorded so far and clears them, so each check sees only what
 * happened since the last call; calls whose result is ignored just discard earlier lines. Tests go
 * from table rows (LoadSETable, SelectEventBGM) through Sound objects to GlobalSoundController,
 * where SetBGM, StartFadeOut and FadeStep change the current music, its volume and the fade state.
 */
#include "data/Sound.h"
#include "DataTestSupport.h"
#include "Synth.h"
#include "archive/ArchiveFileSystem.h"
#include "base/WideFormat.h"
#include "framework/EventController.h"
#include "framework/EventExecuter.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/Encoding.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

// A scene that the class registry can name.
struct NamedScene : EventExecuter, InstanceGenerator {
    // The scene does nothing; deriving from InstanceGenerator lets the registry register it under
    // a class name.
    void Start() override {}
    MapBase* GetRootMap() override { return nullptr; }
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override { return nullptr; }
};

// The sound tests run on the headless kit and read back what its mixer did.
class SoundTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        // The graph mode is set before DxLib_Init, and both calls must return 0 for the tests to
        // run.
        ASSERT_EQ(SetGraphMode(800, 600, 32, 60), 0);
        ASSERT_EQ(DxLib_Init(), 0);
        // Recording starts after initialisation, so the log holds only what the tests do.
        kit::headless::RecordSoundLog();
        std::filesystem::create_directories("sound");
        // A two-second tone plays on through every test; "short" ends after a tenth.
        WriteTone("sound/a.ogg", 2.0, 440);
        WriteTone("sound/b.ogg", 2.0, 660);
        WriteTone("sound/short.ogg", 0.1, 880);
    }
    void TearDown() override {
        // The music is stopped and the effect table replaced with an empty one before DxLib_End,
        // so that no test's sounds carry into the next one. Failures, recordings and the call log
        // are cleared for the same reason.
        GlobalSoundController.StopBGM();
        SETable = SoundEffectTable();
        if (RefObjCleaner::IsBegun()) {
            RefObjCleaner::End();
        }
        kit::headless::ClearFailures();
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        DxLib_End();
        DataTest::TearDown();
    }
    // Renders one sine tone of the given length and pitch and writes it as Ogg Vorbis.
    static void WriteTone(const std::string& path, double seconds, double hz) {
        contentgen::SoundSource source;
        source.length = seconds;
        contentgen::Tone tone;
        tone.length = seconds;
        tone.frequency = hz;
        source.tones.push_back(tone);
        ASSERT_TRUE(
            writers::WriteFile(path, contentgen::EncodeOggVorbis(contentgen::Render(source))));
    }
    // Gives the handle as text for building the expected log lines.
    static std::string H(const Sound& sound) { return std::to_string(sound.GetHandle()); }
    static Lines SoundLog() { return kit::headless::TakeSoundLog(); }
};

TEST_F(SoundTest, EffectsPlayByNameFromTheTable) {
    // The first "click" row is later replaced by the "map" row at volume 100. "decision" has no
    // volume. The "#item" row is skipped, and "broken" has no filename, so it is logged and not
    // loaded.
    LoadCommonStore(
        {{u"SE情報", Rows({
                         u"#define\\:event_name\\=common\\,se_name\\=click\\,filename\\=sound\\a."
                         u"ogg\\,volume\\=300",
                         u"#define\\:event_name\\=common\\,se_name\\=decision\\,filename\\=sound\\"
                         u"short.ogg",
                         u"#item\\:event_name\\=common\\,se_name\\=item\\,filename\\=sound\\a.ogg",
                         u"#define\\:event_name\\=common\\,se_name\\=broken",
                         u"#define\\:event_name\\=map\\,se_name\\=click\\,filename\\=sound\\b."
                         u"ogg\\,volume\\=100",
                     })}});
    // Only loads and releases are recorded, so that the replacement of "click" shows in the call
    // log.
    kit::headless::RecordCalls({"LoadSoundMem", "ReleaseHandle"});
    LoadSETable();
    ASSERT_EQ(SETable.Size(), 2u);
    Sound* click = SETable.Get(u"click");
    Sound* decision = SETable.Get(u"decision");
    ASSERT_TRUE(click && decision);
    // The second "click" row replaced the first, whose sound was released.
    const Lines calls = kit::headless::TakeCallLog();
    // There are four recorded calls; only the first and last are checked, giving the load of the
    // first "click" and the load that replaced it.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "LoadSoundMem(\"sound\\a.ogg\",3,-1)");
    EXPECT_EQ(calls[3], "LoadSoundMem(\"sound\\b.ogg\",3,-1)");
    EXPECT_EQ(click->GetBaseVolume(), 100);
    EXPECT_EQ(decision->GetBaseVolume(), 200); // the default
    EXPECT_EQ(LogLines(), Lines{"error: LoadSETable SE情報の3番目の行にevent_name, se_name, "
                                "filenameのどれかがありません"});
    // Discards the lines from loading, so the next check sees only playing.
    SoundLog();

    PlaySoundOnce(SETable.Get(u"click"));
    PlaySoundOnce(SETable.Get(u"decision"));
    // Get returns null for "item", and playing null writes nothing to the log.
    PlaySoundOnce(SETable.Get(u"item")); // not a "#define" row: silent
    EXPECT_EQ(SoundLog(), (Lines{"play " + H(*click) + " once volume 100",
                                 "play " + H(*decision) + " once volume 200"}));
    // Playing an effect that still sounds starts it again.
    WaitMilliseconds(500);
    PlaySoundOnce(click);
    EXPECT_EQ(SoundLog(), (Lines{"end " + H(*decision), "play " + H(*click) + " once volume 100"}));
    EXPECT_EQ(SETable.Get(u"item"), nullptr);
    EXPECT_EQ(SETable.Size(), 2u);
}

TEST_F(SoundTest, VolumeKeepsItsLowEightBits) {
    LoadCommonStore({{u"SE情報", u"#define\\:event_name\\=e\\,se_name\\=loud\\,filename\\=sound\\a."
                                 u"ogg\\,volume\\=300"}});
    LoadSETable();
    // Only the low eight bits are kept: 300 is 0x12C, whose low byte 0x2C is 44. The current
    // volume starts at the same value.
    EXPECT_EQ(SETable.Get(u"loud")->GetBaseVolume(), 44);
    EXPECT_EQ(SETable.Get(u"loud")->GetVolume(), 44);
}

TEST_F(SoundTest, SceneMusicComesFromItsRows) {
    // EventA has an empty music name, EventB names no music row, EventC's music has no file,
    // EventD has no music key, and EventE has no row at all. EventM has two rows, and plain has no
    // volume, so it takes the default of 128.
    LoadCommonStore({
        {u"イベントクラス定義", Rows({u"#define\\:event_class_name\\=EventA\\,bgm_name\\=",
                                      u"#define\\:event_class_name\\=EventB\\,bgm_name\\=nothing",
                                      u"#define\\:event_class_name\\=EventC\\,bgm_name\\=nofile",
                                      u"#define\\:event_class_name\\=EventD",
                                      u"#define\\:event_class_name\\=EventM\\,bgm_name\\=theme",
                                      u"#define\\:event_class_name\\=EventM\\,bgm_name\\=other",
                                      u"#define\\:event_class_name\\=EventV\\,bgm_name\\=plain"})},
        {u"BGM情報", Rows({u"#define\\:bgm_name\\=nofile\\,volume\\=90",
                           u"#define\\:bgm_name\\=theme\\,filename\\=sound\\a.ogg\\,volume\\=90",
                           u"#define\\:bgm_name\\=other\\,filename\\=sound\\b.ogg",
                           u"#define\\:bgm_name\\=plain\\,filename\\=sound\\b.ogg"})},
    });
    RefObjCleaner::Begin();
    NamedScene scene;
    struct Case {
        const char16_t* registered;
        bool music;
        int volume;
    };
    const Case cases[] =
        {
            {u"EventA", false, 0},  {u"EventB", false, 0}, {u"EventC", false, 0},
            {u"EventD", false, 0},  {u"EventE", false, 0}, {u"", false, 0},
            {u"EventM", true, 90}, // the first row of the class
            {u"EventV", true, 128},
        };
    for (const Case& c : cases) {
        // Registrations are cleared for each case, so the scene is known only by the case's name.
        // The empty name leaves it unregistered.
        InstanceGenerator::Initialize();
        if (*c.registered) {
            InstanceGenerator::Register<NamedScene>(c.registered);
        }
        RefObj<Sound> music;
        SelectEventBGM(music, &scene);
        ASSERT_EQ(music.Get() != nullptr, c.music) << ToUtf8(c.registered);
        if (c.music) {
            EXPECT_EQ(music.Get()->GetBaseVolume(), c.volume);
            EXPECT_GE(music.Get()->GetHandle(), 0);
        }
    }
    // None of the cases without music writes to the log.
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));

    // A scenario scene is asked for its event class name; without the reader of that name the
    // scene's registered name is used, and the fault is logged.
    int scenario = 0;
    // The scene pointer only needs to be non-null for SelectEventBGM to ask the reader. The reader
    // below ignores its argument.
    CurrentScenarioScene = reinterpret_cast<EventScenarioCommon*>(&scenario);
    ScenarioEventClassName = [](const EventScenarioCommon&) { return std::u16string(u"EventM"); };
    RefObj<Sound> byScenario;
    SelectEventBGM(byScenario, &scene);
    // The reader's "EventM" is used instead of the still-registered "EventV".
    ASSERT_NE(byScenario.Get(), nullptr) << "EventV is registered, EventM has theme at 90";
    EXPECT_EQ(byScenario.Get()->GetBaseVolume(), 90);
    // With no reader, the registered "EventV" is used (volume 128), and one line is logged for the
    // missing reader.
    ScenarioEventClassName = nullptr;
    RefObj<Sound> byRegistration;
    SelectEventBGM(byRegistration, &scene);
    // The scene pointer is cleared before the assertions, so that a failure does not leave it set
    // for other tests.
    CurrentScenarioScene = nullptr;
    ASSERT_NE(byRegistration.Get(), nullptr);
    EXPECT_EQ(byRegistration.Get()->GetBaseVolume(), 128);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"error: SelectEventBGM: the scenario scene's "
                                                    "event class name cannot be read"}));
}

TEST_F(SoundTest, MusicLoopsStopsAndRestarts) {
    Sound a, b;
    a.Load(u"sound\\a.ogg", 90);
    b.Load(u"sound\\b.ogg", 128);
    SoundController& controller = GlobalSoundController;
    SoundLog();
    // SetBGM first sets the sound's base volume and then plays it looping; the first two log lines
    // show this.
    controller.SetBGM(&a, true);
    EXPECT_EQ(controller.GetCurrentBGM(), &a);
    EXPECT_EQ(a.GetOwner(), &controller);
    // Three seconds is longer than the two-second tone, so it still playing proves that it loops.
    WaitMilliseconds(3000); // longer than the sound: it loops
    EXPECT_TRUE(kit::headless::IsSoundPlaying(a.GetHandle()));
    // Setting it again starts it again at its base volume; another music replaces it.
    a.SetVolume(10);
    controller.SetBGM(&a, true);
    controller.SetBGM(&b, false);
    EXPECT_EQ(a.GetOwner(), nullptr);
    // Null is ignored, so b stays current and no line is logged.
    controller.SetBGM(nullptr, true); // changes nothing
    EXPECT_EQ(controller.GetCurrentBGM(), &b);
    // StopBGM stops the music and clears both the controller's current music and the sound's
    // owner.
    controller.StopBGM();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_EQ(b.GetOwner(), nullptr);
    const std::string ha = H(a), hb = H(b);
    EXPECT_EQ(SoundLog(), (Lines{
                              "volume " + ha + " 90",
                              "play " + ha + " loop volume 90",
                              "volume " + ha + " 10",
                              "stop " + ha,
                              "volume " + ha + " 90",
                              "play " + ha + " loop volume 90",
                              "stop " + ha,
                              "volume " + hb + " 128",
                              "play " + hb + " once volume 128",
                              "stop " + hb,
                          }));
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

TEST_F(SoundTest, FadeOutTakesOneFramePerVolumeStep) {
    Sound music, quiet;
    music.Load(u"sound\\a.ogg", 128);
    quiet.Load(u"sound\\b.ogg", 0);
    SoundController& controller = GlobalSoundController;
    controller.SetBGM(&music, true);
    // Without StartFadeOut, FadeStep changes nothing.
    controller.FadeStep(); // not fading: nothing
    EXPECT_EQ(music.GetVolume(), 128);
    controller.StartFadeOut();
    // Each step lowers the volume by one: 127 steps take 128 to 1, and the music is still current.
    for (int frame = 1; frame < 128; ++frame) {
        controller.FadeStep();
    }
    EXPECT_EQ(music.GetVolume(), 1);
    EXPECT_EQ(controller.GetCurrentBGM(), &music);
    SoundLog();
    // The 128th step sets volume 0 and then stops the music, clears the current music and ends the
    // fade.
    controller.FadeStep();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
    EXPECT_EQ(music.GetOwner(), nullptr);
    EXPECT_EQ(SoundLog(), (Lines{"volume " + H(music) + " 0", "stop " + H(music)}));

    // A music at volume 0 stops at the first step.
    controller.SetBGM(&quiet, true);
    controller.StartFadeOut();
    SoundLog();
    controller.FadeStep();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_EQ(SoundLog(), Lines{"stop " + H(quiet)});
}

TEST_F(SoundTest, NewMusicDuringAFadeCancelsIt) {
    Sound a, b;
    a.Load(u"sound\\a.ogg", 100);
    b.Load(u"sound\\b.ogg", 80);
    SoundController& controller = GlobalSoundController;
    controller.SetBGM(&a, true);
    controller.StartFadeOut();
    // Thirty steps take a from 100 to 70.
    for (int i = 0; i < 30; ++i) {
        controller.FadeStep();
    }
    controller.SetBGM(nullptr, true); // null changes neither the music nor the fade
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::FadeOut);
    SoundLog();
    // The new music stops a, ends the fade and plays b at its base volume. a keeps the 70 it had
    // reached.
    controller.SetBGM(&b, true);
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
    // This step finds no fade, so b stays at 80.
    controller.FadeStep();
    EXPECT_EQ(b.GetVolume(), 80);
    EXPECT_EQ(a.GetVolume(), 70);
    EXPECT_EQ(SoundLog(), (Lines{"stop " + H(a), "volume " + H(b) + " 80",
                                 "play " + H(b) + " loop volume 80"}));
}

TEST_F(SoundTest, DestroyingTheCurrentMusicClearsTheController) {
    SoundController& controller = GlobalSoundController;
    auto* music = new Sound;
    music->Load(u"sound\\a.ogg", 100);
    const int handle = music->GetHandle();
    controller.SetBGM(music, true);
    controller.StartFadeOut();
    // Deleting the sound while it is current and fading clears the controller's pointer and stops
    // the playing handle.
    delete music; // as the scene switch does
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_FALSE(kit::headless::IsSoundPlaying(handle));
    kit::headless::RecordCalls({"StopSoundMem"});
    controller.StopBGM();
    // The calls that follow must not touch the deleted sound: no StopSoundMem is recorded.
    // bgmFadeOut with no music puts the fade state back to None.
    controller.bgmFadeOut(); // fade-out without music: back to none
    EXPECT_TRUE(kit::headless::TakeCallLog().empty());
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
}

TEST_F(SoundTest, ControllerWithoutMusic) {
    SoundController& controller = GlobalSoundController;
    // Without music, StartFadeOut leaves the state at None, and nothing is logged.
    controller.SetBGM(nullptr, true);
    controller.StartFadeOut();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
    controller.StopBGM();
    EXPECT_TRUE(SoundLog().empty());
}

TEST_F(SoundTest, DestroyedControllerReleasesEverySound) {
    auto controller = std::make_unique<SoundController>();
    Sound music, effect;
    music.Load(u"sound\\a.ogg", 100);
    effect.Load(u"sound\\b.ogg", 100);
    controller->SetBGM(&music, true);
    // Destroying the controller clears the music's owner and stops it. The effect, which was never
    // passed to the controller, can no longer play either: PlaySoundMem returns -1 for its handle.
    controller.reset();
    EXPECT_EQ(music.GetOwner(), nullptr);
    EXPECT_FALSE(kit::headless::IsSoundPlaying(music.GetHandle()));
    EXPECT_EQ(PlaySoundMem(effect.GetHandle(), kPlayBackground, 1), -1);
}

TEST_F(SoundTest, CloneSharesTheSoundAndVolumes) {
    Sound source, clone;
    source.Load(u"sound\\a.ogg", 120);
    source.SetVolume(60);
    // The clone gets its own handle but copies the base volume 120 and the current volume 60, and
    // plays at 60.
    source.CreateClone(clone);
    EXPECT_NE(clone.GetHandle(), source.GetHandle());
    EXPECT_EQ(clone.GetBaseVolume(), 120);
    EXPECT_EQ(clone.GetVolume(), 60);
    SoundLog();
    PlaySoundOnce(&clone);
    EXPECT_EQ(SoundLog(), Lines{"play " + H(clone) + " once volume 60"});
}

struct FailureCase {
    const char* call;
    const char* message; // the logged line; what follows is checked below
};

// Each FailCall makes the named kit call fail. Each failure logs one line, in the order of the
// list at 687, while the state changes go ahead as if the call had succeeded.
TEST_F(SoundTest, KitFailuresAreLoggedAndPlayGoesOn) {
    Sound a, b;
    a.Load(u"sound\\a.ogg", 100);
    b.Load(u"sound\\b.ogg", 100);
    SoundController& controller = GlobalSoundController;

    kit::headless::FailCall("ChangeVolumeSoundMem", 1);
    a.SetVolume(30);
    EXPECT_EQ(a.GetVolume(), 30); // recorded anyway

    kit::headless::FailCall("PlaySoundMem", 1);
    controller.SetBGM(&a, true);
    EXPECT_EQ(controller.GetCurrentBGM(), &a); // current, silent

    kit::headless::FailCall("StopSoundMem", 1);
    controller.SetBGM(&b, true);
    EXPECT_EQ(controller.GetCurrentBGM(), &b); // played anyway
    EXPECT_EQ(a.GetOwner(), nullptr);

    kit::headless::FailCall("StopSoundMem", 1);
    controller.StopBGM();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr); // forgotten anyway

    controller.SetBGM(&a, true);
    // Volume 1 makes the first FadeStep reach 0 and call StopSoundMem, which is set to fail.
    a.SetVolume(1);
    controller.StartFadeOut();
    kit::headless::FailCall("StopSoundMem", 1);
    controller.FadeStep();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);

    kit::headless::FailCall("DuplicateSoundMem", 1);
    Sound clone;
    // A failed duplicate throws and leaves the clone without a handle.
    EXPECT_THROW(a.CreateClone(clone), Sound::SoundClassException);
    EXPECT_EQ(clone.GetHandle(), -1);

    kit::headless::FailCall("LoadSoundMem", 1);
    // A failed load throws and leaves b at -1, although b held a loaded sound before.
    EXPECT_THROW(b.Load(u"sound\\b.ogg", 90), Sound::SoundClassException);
    EXPECT_EQ(b.GetHandle(), -1);
    EXPECT_EQ(LogLines(), (Lines{
                              "error: Sound::SetVolume ChangeVolumeSoundMem error",
                              "error: SoundController::CheckAndPlay bgm PlaySoundMem error",
                              "error: SoundController::SetBGM StopSoundMem error",
                              "error: SoundController::StopBGM StopSoundMem error",
                              "error: SoundController::bgmFadeOut StopSoundMem error",
                              "error: Sound::CreateClone DuplicateSoundMem error",
                              "error: Sound::Sound LoadSoundMem error  filename=\"sound\\b.ogg\"",
                          }));
}

// A sound archive that stands there but cannot be read: the sound's line, which the terminal
// shows when the game ends on it, names the archive and why. Where no archive stands, nothing is
// said of one.
TEST_F(SoundTest, AnArchiveThatCannotBeReadIsNamedInTheSoundsLine) {
    struct Case {
        const char* what;
        std::function<void(const char*)> make;
        std::string cause;
    };
    // The message names the archive by its absolute path, so the expected text is built from the
    // current folder.
    const std::string archive = (std::filesystem::current_path() / "sound/se.dxa").string();
    const Case cases[] = {
        {"folder", [](const char* name) { std::filesystem::create_directory(name); },
         " (DxaArchive " + archive + ": a folder, not a file)"},
        {"pipe", [](const char* name) { ASSERT_EQ(mkfifo(name, 0600), 0); },
         " (DxaArchive " + archive + ": not a regular file)"},
        {"not an archive", [](const char* name) { std::ofstream(name) << "RIFF, not an archive"; },
         " (DxaArchive " + archive + ": not an archive, or made with another key)"},
        {"missing", [](const char*) {}, ""},
    };
    // With the archive layer on, a path under sound\se is looked for in sound/se.dxa, as the
    // expected causes show.
    ArchiveLayerInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make("sound/se.dxa");
        Sound sound;
        EXPECT_THROW(sound.Load(u"sound\\se\\click.ogg", 100), Sound::SoundClassException);
        EXPECT_EQ(LogLines().back(),
                  "error: Sound::Sound LoadSoundMem error  filename=\"sound\\se\\click.ogg\"" +
                      c.cause);
        // remove_all clears the folder, pipe or file before the next case.
        std::filesystem::remove_all("sound/se.dxa");
    }
    ArchiveLayerEnd();
    // The file operations are reset to nullptr after the layer ends, so that later tests do not
    // use them.
    SetFileOperations(nullptr);
}

// A scene whose start plays the music and begins its fade-out, as the game-over scene does.
struct FadingScene : EventExecuter {
    // The fade starts at volume 128, so it needs 128 steps to stop.
    void Start() override {
        music.Load(u"sound\\a.ogg", 128);
        GlobalSoundController.SetBGM(&music, true);
        GlobalSoundController.StartFadeOut();
    }
    MapBase* GetRootMap() override { return nullptr; }
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override { return &GlobalSoundController; }
    Sound music;
};

TEST_F(SoundTest, TheMainLoopStepsTheFadeOncePerFrame) {
    // EventControllerEx starts the kit itself, so the kit started in SetUp is ended first. It is
    // started again at 763 and 764, so that TearDown ends a running kit.
    DxLib_End(); // the controller starts the kit itself
    int stoppedAt = -1;
    // Records the first frame after frame 0 at which no music is current. The loop runs to frame
    // 140, past the 128 frames the fade needs.
    EventController::SetFrameHook([&](int frame) {
        if (stoppedAt < 0 && frame > 0 && !GlobalSoundController.GetCurrentBGM()) {
            stoppedAt = frame;
        }
        return frame < 140;
    });
    {
        // The controller lives in its own block, so it is destroyed before the hook is removed.
        EventControllerEx controller;
        controller.Start([](RefObj<EventExecuter>& scene) -> RefObj<EventExecuter>& {
            scene = RefObj<EventExecuter>(new FadingScene);
            return scene;
        });
    }
    EventController::SetFrameHook(nullptr);
    // 128 frames, one FadeStep each, take volume 128 to 0 and stop the music.
    EXPECT_EQ(stoppedAt, 128); // after 128 frames
    kit::headless::Use(1000);
    ASSERT_EQ(DxLib_Init(), 0);
}

} // namespace
