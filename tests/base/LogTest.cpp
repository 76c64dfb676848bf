#include "base/Log.h"

#include "TempDir.h"

#include <clocale>
#include <fcntl.h>
#include <functional>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Ended : std::runtime_error {
    Ended() : std::runtime_error("EndProcess") {}
};

// Each "[YYYY/MM/DD hh:mm:ss] " at a line start becomes "[T] "; a malformed stamp stays as it is.
std::string MaskStamps(const std::string& text) {
    const std::string shape = "[0000/00/00 00:00:00] ";
    std::string out;
    size_t p = 0;
    while (p < text.size()) {
        bool stamp = text.size() - p >= shape.size();
        for (size_t i = 0; stamp && i < shape.size(); ++i) {
            char c = text[p + i];
            stamp = shape[i] == '0' ? c >= '0' && c <= '9' : c == shape[i];
        }
        if (stamp) {
            out += "[T] ";
            p += shape.size();
        }
        size_t end = text.find('\n', p);
        end = end == std::string::npos ? text.size() : end + 1;
        out += text.substr(p, end - p);
        p = end;
    }
    return out;
}

std::u16string Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string s = FormatLogText(format, args);
    va_end(args);
    return s;
}

} // namespace

TEST(Log, ErrorLineFormat) {
    TempDir dir;
    LogError(u"WinMain  SetGraphMode エラー %d", 3);
    EXPECT_EQ(MaskStamps(TempDir::Read("gamelog.txt")),
              "[T] error: WinMain  SetGraphMode \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC 3\n");
}

TEST(Log, LinesAppendInCallOrder) {
    TempDir dir;
    std::ofstream("gamelog.txt") << "old line\n";
    LogError(u"first");
    LogError(u"second %s", u"x");
    LogNotice(u"never written");
    EXPECT_EQ(MaskStamps(TempDir::Read("gamelog.txt")),
              "old line\n[T] error: first\n[T] error: second x\n");
}

// The cause of a failed call is the last error this thread logged during it: not one from
// before the mark, nor one that another thread logged meanwhile, and whole when it is long.
TEST(Log, TheCauseIsTheLastErrorThisThreadLoggedSinceTheMark) {
    TempDir dir;
    LogError(u"before");
    const uint64_t mark = ErrorLineMark();
    EXPECT_EQ(ErrorLoggedSince(mark), u"");
    std::thread([] { LogError(u"elsewhere"); }).join();
    EXPECT_EQ(ErrorLoggedSince(mark), u"");
    LogError(u"first");
    LogError(u"second %d", 2);
    EXPECT_EQ(ErrorLoggedSince(mark), u"second 2");
    const std::u16string longest(255, u'x');
    LogError(u"%s", (longest + u"yz").c_str());
    EXPECT_EQ(ErrorLoggedSince(mark), longest);
}

TEST(Log, NoticesOnlyWhenSwitchedOn) {
    TempDir dir;
    LogNoticeEnabled = true;
    LogNotice(u"note %d", 1);
    LogNoticeEnabled = false;
    EXPECT_NE(TempDir::Read("gamelog.txt").find("] notice: note 1\n"), std::string::npos);
}

TEST(Log, LongMessagesAreCutTo255Units) {
    std::u16string longText(300, u'あ');
    EXPECT_EQ(Format(u"%s", longText.c_str()), longText.substr(0, 255));
    EXPECT_EQ(Format(u"%s", longText.substr(0, 255).c_str()).size(), 255u);

    TempDir dir;
    LogError(u"%s", longText.c_str());
    std::string text = TempDir::Read("gamelog.txt");
    size_t start = text.find("error: ") + 7;
    EXPECT_EQ(text.size() - start - 1, 255u * 3) << "255 three-byte characters and a line feed";
}

TEST(Log, LocaleIsNeverChanged) {
    TempDir dir;
    std::string before = std::setlocale(LC_ALL, nullptr);
    LogError(u"x");
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

TEST(Log, AnUnwritableFileDropsTheLineAndTheTerminalSaysSoOnce) {
    TempDir dir;
    std::filesystem::create_directory("gamelog.txt");
    ::testing::internal::CaptureStderr();
    LogError(u"lost");
    LogError(u"lost too");
    TellLastError();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory("gamelog.txt"));
    EXPECT_NE(told.find(": gamelog.txt cannot be written: Is a directory\n"), std::string::npos)
        << told;
    EXPECT_EQ(told.find("cannot be written"), told.rfind("cannot be written")) << told;
    EXPECT_NE(told.find(": the game ended: lost too (gamelog.txt could not be written: Is a "
                        "directory)\n"),
              std::string::npos)
        << told;

    // Writable again: the end points to the log once more.
    std::filesystem::remove("gamelog.txt");
    ::testing::internal::CaptureStderr();
    LogError(u"kept");
    TellLastError();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("kept (see gamelog.txt)"),
              std::string::npos);
}

// A pipe named like the log would hold every logged line up until something reads it (opening
// it for writing waits for a reader), and one being read would send the lines to no file: the
// line is dropped, and the terminal says why.
TEST(Log, APipeNamedLikeTheLogIsNotWrittenAndHoldsNothingUp) {
    TempDir dir;
    ASSERT_EQ(mkfifo("gamelog.txt", 0600), 0);
    for (bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "with a reader" : "without a reader");
        const int reader = withReader ? open("gamelog.txt", O_RDONLY | O_NONBLOCK) : -1;
        ::testing::internal::CaptureStderr();
        LogError(u"lost");
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(": gamelog.txt cannot be written: not a regular file\n"),
                  std::string::npos)
            << told;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_EQ(read(reader, &byte, 1), 0) << "nothing went down the pipe";
            close(reader);
        }
        // Writable again, so the next failure is told again.
        std::filesystem::rename("gamelog.txt", "pipe");
        LogError(u"kept");
        std::filesystem::remove("gamelog.txt");
        std::filesystem::rename("pipe", "gamelog.txt");
    }
}

TEST(Log, FatalLogsThenEndsThroughTheHook) {
    TempDir dir;
    SetEndProcessHook([] { throw Ended(); });
    EXPECT_THROW(LogFatal(u"AddItem 所持アイテムへの追加に失敗"), Ended);
    SetEndProcessHook(nullptr);
    EXPECT_NE(TempDir::Read("gamelog.txt").find("] error: AddItem "), std::string::npos);
}

TEST(LogDeathTest, FatalWithoutHookEndsWithStatusOneAndTheLineOnStderr) {
    TempDir dir;
    EXPECT_EXIT(LogFatal(u"DxLib_Init エラー"), ::testing::ExitedWithCode(1),
                ": the game ended: DxLib_Init .+ \\(see gamelog.txt\\)");
    EXPECT_NE(TempDir::Read("gamelog.txt").find("] error: DxLib_Init "), std::string::npos);
}

struct LogTestException {};

// Exceptions that nothing catches end the game like a fatal log line, never by an abort.
TEST(LogDeathTest, UncaughtExceptionsEndWithStatusOneALogLineAndTheLineOnStderr) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* stderrPattern;
        const char* logLine;
    };
    const Case cases[] = {
        {"failed allocation", [] { throw std::bad_alloc(); }, "out of memory",
         "] error: out of memory (uncaught std::bad_alloc)\n"},
        {"standard exception", [] { throw std::runtime_error("no mutex"); },
         "uncaught exception std::runtime_error: no mutex",
         "] error: uncaught exception std::runtime_error: no mutex\n"},
        // The game logs its own exceptions before it throws them: stderr shows that line.
        {"the game's exception",
         [] {
             LogError(u"Sound::Sound LoadSoundMem error  filename=\"%s\"", u"sound\\se\\a.ogg");
             throw LogTestException();
         },
         "LoadSoundMem error  filename=\"sound.se.a.ogg\"; then uncaught exception "
         "LogTestException \\(see gamelog.txt\\)",
         "] error: uncaught exception LogTestException\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // On a thread of its own, as the loading workers are: gtest catches what its own
        // statement throws.
        EXPECT_EXIT(
            {
                EndOnUncaughtExceptions();
                std::thread(c.fault).join();
            },
            ::testing::ExitedWithCode(1), c.stderrPattern)
            << c.name;
        EXPECT_NE(TempDir::Read("gamelog.txt").find(c.logLine), std::string::npos)
            << c.name << "\n"
            << TempDir::Read("gamelog.txt");
    }
}
