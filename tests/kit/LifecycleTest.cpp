/*
 * Checks the kit's start and end rules under the headless backend. Media held in process globals
 * must be released at exit whether or not DxLib_End ran, and starts and ends must repeat. Injected
 * failures must reach callers, and recorded calls and screen state must read back as set. The exit
 * cases run in death-test children that load a picture, a looping sound and a font into
 * gExitHolder and then call std::exit. KitCalls tests use the HeadlessKit fixture; the others set
 * the kit up themselves.
 */
#include "HeadlessKit.h"
#include "MediaFixtures.h"

#include <cstdlib>

namespace {

// Built before the kit's own objects and so destroyed after them, as the game's globals are.
struct ExitHolder {
    // -1 marks no handle. An early exit on code 3 or 4 reaches the destructor with some or all
    // fields still -1, and it releases them just the same.
    int picture = -1, sound = -1, font = -1;
    ~ExitHolder() {
        ReleaseHandle(picture);
        ReleaseHandle(sound);
        ReleaseFontHandle(font);
    }
} gExitHolder;

// Loads into the global and ends the process, as closing the window does (without DxLib_End)
// or as the controller does (after it).
[[noreturn]] void HoldMediaAndExit(bool endKitFirst) {
    kit::headless::Use(0);
    SetGraphMode(800, 600, 32, 60);
    if (DxLib_Init() != 0) {
        // Codes 3 and 4 tell a failed start or a failed load apart from the clean exit 0 the test
        // expects.
        std::exit(3);
    }
    gExitHolder.picture = LoadImageFile(
        fixtures::Place("exit_picture", fixtures::WritePng(fixtures::Pattern(true))).c_str(), 0);
    gExitHolder.sound = LoadSoundMem(
        fixtures::Place("exit_sound",
                        fixtures::WriteWav(fixtures::Tone(4410, 1, 44100, 440, 0.5), 1, 44100))
            .c_str(),
        1, -1);
    gExitHolder.font = CreateFontToHandle(u"メイリオ", 16, -1, 2, -1, -1, 0, -1);
    if (gExitHolder.picture < 0 || gExitHolder.sound < 0 || gExitHolder.font < 0) {
        std::exit(4);
    }
    // Left looping, so the release at exit meets a sound that is still playing.
    PlaySoundMem(gExitHolder.sound, kPlayLoop, 1);
    if (endKitFirst) {
        DxLib_End();
    }
    std::exit(0);
}

} // namespace

// Under AddressSanitizer a release through destroyed kit state ends the child with an error.
// The children end through exit() with this process's fixture folder made: it must outlive them.
TEST(KitLifecycle, GlobalsReleaseTheirMediaAtExit) {
    // Making a file first creates this process's folder, the one forked children start with;
    // TempFolder's owner check leaves it in place when they exit, which the reload after both
    // children confirms.
    const std::string kept = fixtures::TempFile("kept_by_parent");
    fixtures::Save(kept, {1});
    EXPECT_EXIT(HoldMediaAndExit(true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(HoldMediaAndExit(false), testing::ExitedWithCode(0), "");
    EXPECT_EQ(fixtures::Load(kept), fixtures::Bytes{1});
}

TEST(KitLifecycle, StartsAndEndsRepeatedly) {
    kit::headless::Use(0);
    ASSERT_EQ(SetGraphMode(800, 600, 32, 60), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(DxLib_Init(), 0);
        EXPECT_EQ(DxLib_Init(), -1) << "already started";
        ASSERT_EQ(DxLib_End(), 0);
    }
    EXPECT_EQ(DxLib_End(), -1) << "not started";
    EXPECT_EQ(ReleaseHandle(12345), 0) << "harmless after the end";
    EXPECT_EQ(SetGraphMode(800, 600, 16, 60), -1) << "only 32-bit colour";
}

using KitCalls = HeadlessKit;

TEST_F(KitCalls, InjectedFailuresReachTheCaller) {
    const char* names[] = {"SetDrawScreen",
                           "ClearDrawScreen",
                           "SetDrawBlendMode",
                           "GetDrawBlendMode",
                           "SetMainWindowText",
                           "ChangeFont",
                           "SetWindowUserCloseEnableFlag"};
    for (const char* name : names) {
        // A count of 1 fails only the next call to each name, as the second SetDrawScreen shows.
        kit::headless::FailCall(name, 1);
    }
    EXPECT_EQ(SetDrawScreen(kScreenBack), -1);
    EXPECT_EQ(SetDrawScreen(kScreenBack), 0) << "failed once, as asked";
    EXPECT_EQ(ClearDrawScreen(), -1);
    EXPECT_EQ(SetDrawBlendMode(1, 10), -1);
    EXPECT_EQ(GetDrawBlendMode(nullptr, nullptr), -1);
    EXPECT_EQ(SetMainWindowText(u"x"), -1);
    EXPECT_EQ(ChangeFont(u"メイリオ", -1), -1);
    EXPECT_EQ(SetWindowUserCloseEnableFlag(0), -1);

    // With no count the failure stands until ClearFailures.
    kit::headless::FailCall("PresentFrame");
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(PresentFrame(), -1) << "until cleared";
    kit::headless::ClearFailures();
    EXPECT_EQ(PresentFrame(), 0);
}

TEST(KitStart, FailingInitLeavesTheKitStopped) {
    kit::headless::Use(0);
    // The single injected failure is used up by this start, so the next DxLib_Init succeeds.
    kit::headless::FailCall("DxLib_Init", 1);
    EXPECT_EQ(DxLib_Init(), -1);
    EXPECT_EQ(SetDrawScreen(kScreenBack), -1) << "nothing runs before a good start";
    ASSERT_EQ(DxLib_Init(), 0);
    EXPECT_EQ(DxLib_End(), 0);
}

TEST_F(KitCalls, RecordedCallsKeepTheirArguments) {
    // Entries give the name and arguments, with strings quoted; kBlendAlpha shows as its value 1.
    kit::headless::RecordCalls({"SetDrawBlendMode", "ChangeFont"});
    SetDrawBlendMode(kBlendAlpha, 100);
    SetDrawBright(1, 2, 3); // not recorded
    ChangeFont(u"メイリオ", -1);
    auto log = kit::headless::TakeCallLog();
    EXPECT_EQ(log,
              (std::vector<std::string>{"SetDrawBlendMode(1,100)", "ChangeFont(\"メイリオ\",-1)"}));
}

TEST_F(KitCalls, ScreenStateAndCaption) {
    int w = 0, h = 0, d = 0;
    EXPECT_EQ(GetScreenState(&w, &h, &d), 0);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(d, 32);
    EXPECT_EQ(SetMainWindowText(u"Quillmarsh ver1.3.1"), 0);
    EXPECT_EQ(SetMainWindowText(nullptr), -1);
}
