// Starts the real game as a player would, from a terminal: its executable, the encoder library and
// the sample data copied into a folder of their own, started from another folder, without a
// display or on a virtual X server, and ended by a signal or by a fault in its data. Each run must
// end with the status a shell expects, one line on stderr for a fault, and the game's log line.
#include "../framework/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A virtual X server for the whole suite, on a free display number.
class VirtualScreen {
public:
    VirtualScreen() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            std::string fd = std::to_string(fds[1]);
            // -noreset: the server stays as it is between the games started on it.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        pid_ = pid;
        // Xvfb writes the display number and then a line end once it accepts clients, nothing
        // when it cannot start. The pipe stays open up to the line end: Xvfb dies when it
        // cannot write it.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (c == '\n' && !number.empty()) {
            display_ = ":" + number;
        }
    }
    ~VirtualScreen() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // Empty when no X server could be started.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The game running in a child process, its stderr going to a file.
class Game {
public:
    // display empty: started with no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER at all.
    Game(const fs::path& executable, const fs::path& startFolder, const std::string& display,
         const fs::path& stderrFile) {
        pid_ = fork();
        if (pid_ != 0) {
            return;
        }
        if (chdir(startFolder.c_str()) != 0) {
            _exit(126);
        }
        int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(err, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Running() {
        Poll();
        return pid_ > 0 && !status_;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The wait status once the game has ended, or nothing after the time limit.
    std::optional<int> WaitForEnd(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        return status_;
    }

private:
    void Poll() {
        int status = 0;
        if (pid_ > 0 && !status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
        }
    }
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::string Describe(std::optional<int> status) {
    if (!status) {
        return "still running";
    }
    if (WIFSIGNALED(*status)) {
        return "killed by signal " + std::to_string(WTERMSIG(*status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(*status));
}

bool ExitedWith(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

class GameRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen_ = new VirtualScreen; }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }

    void SetUp() override {
        if (std::string(PLAY_DATA_DIR).empty()) {
            GTEST_SKIP() << "the build names no sample data";
        }
        fs::create_directories(elsewhere_);
        MakeGameFolder();
    }

    // The game's folder as a player has it: the executable, the encoder library, the data.
    void MakeGameFolder() {
        fs::remove_all(game_);
        fs::copy(PLAY_DATA_DIR, game_, fs::copy_options::recursive);
        fs::copy_file(GAME_PATH, game_ / "quillmarsh");
        fs::copy_file(ENDE_PATH, game_ / fs::path(ENDE_PATH).filename());
    }

    std::unique_ptr<Game> Start(const std::string& display) {
        return std::make_unique<Game>(game_ / "quillmarsh", elsewhere_, display,
                                      dir_.Path() / "stderr.txt");
    }
    // A virtual X server's display; empty without one.
    static const std::string& Screen() { return screen_->Display(); }
    std::string Stderr() const { return TempDir::Read(dir_.Path() / "stderr.txt"); }
    std::string GameLog() const { return TempDir::Read(game_ / "gamelog.txt"); }
    bool CacheHoldsFiles() const {
        std::error_code ec;
        return fs::is_directory(game_ / "dxlcsh", ec) && !fs::is_empty(game_ / "dxlcsh", ec);
    }

    static VirtualScreen* screen_;
    TempDir dir_;
    fs::path game_ = dir_.Path() / "game";
    fs::path elsewhere_ = dir_.Path() / "elsewhere";
};

VirtualScreen* GameRun::screen_ = nullptr;

} // namespace

// With no display named, or one that does not answer (SDL then falls back to a driver that shows
// nothing, or fails), the game says so in one line, on the terminal and in its log, and ends with
// the set-up failure's log line.
TEST_F(GameRun, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set). "},
        {":64999", ""},
    };
    for (auto [display, reason] : cases) {
        SCOPED_TRACE(display);
        fs::remove(game_ / "gamelog.txt");
        auto game = Start(display);
        auto status = game->WaitForEnd(60s);
        EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status);
        const std::string err = Stderr();
        EXPECT_NE(err.find(std::string("quillmarsh: cannot open the game's window: ") + reason),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("Start the game from a desktop session, or under xvfb-run"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("quillmarsh: the game ended: DxLib_Init エラー (see gamelog.txt)\n"),
                  std::string::npos)
            << err;
        // The log says why too: a game started from a desktop launcher has no terminal.
        const std::string log = GameLog();
        EXPECT_NE(log.find(std::string("kit: cannot open the game's window: ") + reason),
                  std::string::npos)
            << log;
        EXPECT_LT(log.find("Start the game from a desktop session, or under xvfb-run"),
                  log.find("] error: DxLib_Init エラー\n"))
            << log;
        EXPECT_NE(log.find("] error: DxLib_Init エラー\n"), std::string::npos) << log;
        EXPECT_TRUE(fs::is_empty(elsewhere_)) << "the game plays in its own folder";
    }
}

// Started from another folder, the game loads the title from its own folder (the title map goes
// into the picture cache); Ctrl+C or SIGTERM then ends it as the quit box does: the cache is
// emptied and the status is the one a shell gives for the signal.
TEST_F(GameRun, EndSignalsEndTheGameInOrder) {
    const std::string display = Screen();
    if (display.empty()) {
        GTEST_SKIP() << "Xvfb could not be started (scripts/deps.sh --test installs it)";
    }
    for (auto [signal, code] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        auto game = Start(display);
        auto deadline = std::chrono::steady_clock::now() + 90s;
        while (!CacheHoldsFiles() && game->Running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(CacheHoldsFiles()) << "the title did not load\n" << Stderr() << GameLog();
        game->Signal(signal);
        // The title loads everything before its first frame, where the signal is seen: a
        // sanitized build on a busy machine can take a minute for that.
        auto status = game->WaitForEnd(120s);
        EXPECT_TRUE(ExitedWith(status, code)) << Describe(status) << "\n" << Stderr();
        EXPECT_FALSE(CacheHoldsFiles()) << "the game's clean-up ran";
        EXPECT_EQ(GameLog().find("error:"), std::string::npos) << GameLog();
        EXPECT_TRUE(fs::is_empty(elsewhere_)) << "the game plays in its own folder";
    }
}

// A fault in the data ends the game with status 1, the log line in its own folder and one line
// on stderr, never by an abort.
TEST_F(GameRun, FaultsInTheDataEndWithStatusOneTheLogLineAndALineOnStderr) {
    const std::string display = Screen();
    if (display.empty()) {
        GTEST_SKIP() << "Xvfb could not be started (scripts/deps.sh --test installs it)";
    }
    struct Case {
        const char* name;
        std::function<void(const fs::path& game)> damage;
        std::string logLine;
        std::string stderrText;
        bool oneLine; // the fatal line alone, nothing said before it
    };
    // An archive is named by its path, which the game finds from its own executable.
    auto archive = [this](const char* name) { return (fs::canonical(game_) / name).string(); };
    const Case cases[] = {
        {"missing sound file", [](const fs::path& game) { fs::remove(game / "sound/se.dxa"); },
         "] error: Sound::Sound LoadSoundMem error  filename=\"sound\\se\\",
         ": the game ended: Sound::Sound LoadSoundMem error  filename=\"sound\\se\\", true},
        {"damaged data file",
         [](const fs::path& game) {
             std::fstream f(game / "data/common.dat",
                            std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             f.put('\x5A').put('\xA5');
         },
         "] error: USDecode::decode  データ不正 filename='data\\common.dat'\n",
         ": the game ended: USDecode::decode  データ不正 filename='data\\common.dat' (see "
         "gamelog.txt)",
         true},
        // As the damaged file: a map that is no file to read must not leave the screen black.
        {"title map a folder",
         [](const fs::path& game) {
             fs::remove(game / "data/title.mpda");
             fs::create_directory(game / "data/title.mpda");
         },
         "] error: USDecode::DecodeData  filename='data\\title.mpda'の読み込みエラー: a folder, "
         "not a file\n",
         ": the game ended: USDecode::DecodeData  filename='data\\title.mpda'の読み込みエラー: a "
         "folder, not a file (see gamelog.txt)",
         true},
        // A sound archive that is no file to read is named, and why, with the first sound.
        {"sound archive a folder",
         [](const fs::path& game) {
             fs::remove(game / "sound/se.dxa");
             fs::create_directory(game / "sound/se.dxa");
         },
         "] error: DxaArchive " + archive("sound/se.dxa") + ": a folder, not a file\n",
         ": the game ended: Sound::Sound LoadSoundMem error  filename=\"sound\\se\\click.ogg\" "
         "(DxaArchive " +
             archive("sound/se.dxa") +
             ": a folder, not a file); then uncaught exception Sound::SoundClassException",
         true},
        {"music archive a pipe",
         [](const fs::path& game) {
             fs::remove(game / "sound/bgm.dxa");
             ASSERT_EQ(mkfifo((game / "sound/bgm.dxa").c_str(), 0600), 0);
         },
         "] error: DxaArchive " + archive("sound/bgm.dxa") + ": not a regular file\n",
         ": the game ended: Sound::Sound LoadSoundMem error  filename=\"sound\\bgm\\title.ogg\" "
         "(DxaArchive " +
             archive("sound/bgm.dxa") +
             ": not a regular file); then uncaught exception Sound::SoundClassException",
         true},
        {"no data folder", [](const fs::path& game) { fs::remove_all(game / "data"); },
         "] error: ", "has no \"data\" folder: the game's data belong beside the game", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeGameFolder();
        c.damage(game_);
        auto game = Start(display);
        auto status = game->WaitForEnd(90s);
        const std::string err = Stderr();
        EXPECT_TRUE(ExitedWith(status, 1)) << Describe(status) << "\n" << err;
        EXPECT_NE(err.find(c.stderrText), std::string::npos) << err;
        EXPECT_NE(err.find(" (see gamelog.txt)\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("terminate called"), std::string::npos) << err;
        EXPECT_NE(GameLog().find(c.logLine), std::string::npos) << GameLog();
        // The kit's own messages went to the log with the game's, not to the terminal.
        EXPECT_EQ(err.find("kit: "), std::string::npos) << err;
        if (c.oneLine) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}
