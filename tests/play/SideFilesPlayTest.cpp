// The game started by the play-test driver with a damaged side file ("key_config.dat", "g.dat",
// "option.dat") beside the data: it reaches the title, a new game reaches the field, and a good
// slot still loads.
#include "PlaytestRun.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

// From the title, 初めから and Z through the opening's messages to the field.
constexpr const char* kNewGame = "61 z down\n63 z up\n"
                                 "112 z down\n114 z up\n132 z down\n134 z up\n"
                                 "152 z down\n154 z up\n172 z down\n174 z up\n"
                                 "192 z down\n194 z up\n212 z down\n214 z up\n"
                                 "232 z down\n234 z up\n252 z down\n254 z up\n"
                                 "272 z down\n274 z up\n"
                                 "380 shot field\n";
constexpr int kNewGameFrames = 381;
// From the title, 続ける, slot 00 and ロード.
constexpr const char* kLoadSlot = "41 down down\n43 down up\n47 z down\n49 z up\n"
                                  "60 z down\n62 z up\n75 z down\n77 z up\n"
                                  "180 shot loaded\n";
constexpr int kLoadFrames = 181;

struct SideFile {
    const char* name;
    std::string bytes;
};

class SideFiles : public PlayFolder {
protected:
    void SetUp() override {
        PlayFolder::SetUp();
        if (std::string(PLAY_DATA_DIR).empty()) {
            GTEST_SKIP() << "the build names no sample data";
        }
    }
    struct Run {
        std::string state;
        std::string shot; // the PNG the input's shot wrote
        std::string output;
    };
    // The driver on the data folder from the first frame with the input, up to the frame limit.
    Run Play(const fs::path& data, const std::string& input, int frames, const std::string& label) {
        const fs::path in = dir_.Path() / (label + ".input");
        std::ofstream(in) << input;
        const fs::path state = dir_.Path() / (label + ".state");
        const fs::path out = dir_.Path() / ("out-" + label);
        PlaytestResult r = RunPlaytest(
            "--data " + data.string() + " --frames " + std::to_string(frames) + " --input " +
            in.string() + " --start-ms 1000 --out " + out.string() + " --state " + state.string());
        EXPECT_EQ(r.status, 0) << label << "\n" << r.output;
        EXPECT_NE(r.output.find("frame limit"), std::string::npos) << label << "\n" << r.output;
        Run run{TempDir::Read(state), {}, r.output};
        for (const auto& entry : fs::directory_iterator(out)) {
            if (entry.path().extension() == ".png") {
                run.shot = TempDir::Read(entry.path());
                if (const char* keep = std::getenv("QM_PLAY_SHOTS")) {
                    std::error_code ec;
                    fs::copy_file(entry.path(), fs::path(keep) / (label + ".png"),
                                  fs::copy_options::overwrite_existing, ec);
                }
            }
        }
        return run;
    }
};

TEST_F(SideFiles, EachDamagedFileLeavesANewGameAndTheSlotsPlayable) {
    const SideFile damaged[] = {
        {"key_config.dat", std::string(32, '\0')},
        {"g.dat", std::string(200, 'Z')},
        {"option.dat", std::string("\x02\0\0\0", 4)},
    };
    const fs::path slot = fs::path(TEST_SAVES_DIR) / "field_gate.dat";
    ASSERT_TRUE(fs::exists(slot)) << slot;
    for (const SideFile& file : damaged) {
        SCOPED_TRACE(file.name);
        std::ofstream(data_ / file.name, std::ios::binary) << file.bytes;
        const std::string field =
            Play(data_, kNewGame, kNewGameFrames, std::string(file.name) + "-new").state;
        EXPECT_EQ(field.rfind("scene EventMapGround\n", 0), 0u) << field;

        // The log says what was wrong, and the file is set aside or left for the player.
        const std::string log = TempDir::Read(data_ / "gamelog.txt");
        EXPECT_NE(log.find(file.name), std::string::npos) << log;
        const bool setAside = fs::exists(data_ / (std::string(file.name) + ".damaged"));
        EXPECT_EQ(setAside, std::string(file.name) != "key_config.dat");
        fs::remove(data_ / (std::string(file.name) + ".damaged"));
        fs::remove(data_ / "gamelog.txt");

        std::ofstream(data_ / file.name, std::ios::binary) << file.bytes;
        fs::copy_file(slot, data_ / "save00.dat", fs::copy_options::overwrite_existing);
        const std::string loaded =
            Play(data_, kLoadSlot, kLoadFrames, std::string(file.name) + "-load").state;
        EXPECT_EQ(loaded.rfind("scene EventMapGround\n", 0), 0u) << loaded;
        EXPECT_NE(loaded.find("\nplayer "), std::string::npos) << loaded;
        fs::remove(data_ / file.name);
        fs::remove(data_ / (std::string(file.name) + ".damaged"));
        fs::remove(data_ / "save00.dat");
        fs::remove(data_ / "gamelog.txt");
    }
}

// Named pipes in place of the side files: opening one for reading waits for a writer, and for
// writing (the log) for a reader. None is opened: each is logged and the defaults are used, and
// the log that is a pipe is said to be unwritable on the terminal.
TEST_F(SideFiles, PipesInPlaceOfTheSideFilesHoldNothingUp) {
    for (const char* name : {"option.dat", "key_config.dat", "g.dat"}) {
        fs::remove(data_ / name); // the sample data have a "g.dat"
        ASSERT_EQ(mkfifo((data_ / name).c_str(), 0600), 0) << name;
    }
    const std::string field = Play(data_, kNewGame, kNewGameFrames, "pipes-new").state;
    EXPECT_EQ(field.rfind("scene EventMapGround\n", 0), 0u) << field;
    const std::string log = TempDir::Read(data_ / "gamelog.txt");
    for (const char* line : {"\"option.dat\"を読めません(not a regular file)",
                             "\"key_config.dat\"を読めません(not a regular file)",
                             "filename='g.dat'の読み込みエラー: not a regular file"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }

    fs::remove(data_ / "gamelog.txt");
    ASSERT_EQ(mkfifo((data_ / "gamelog.txt").c_str(), 0600), 0);
    fs::copy_file(fs::path(TEST_SAVES_DIR) / "field_gate.dat", data_ / "save00.dat");
    ASSERT_EQ(mkfifo((data_ / "save01.dat").c_str(), 0600), 0); // listed as damaged
    const Run loaded = Play(data_, kLoadSlot, kLoadFrames, "pipes-load");
    EXPECT_EQ(loaded.state.rfind("scene EventMapGround\n", 0), 0u) << loaded.state;
    EXPECT_NE(loaded.state.find("\nplayer "), std::string::npos) << loaded.state;
    EXPECT_NE(loaded.output.find("gamelog.txt cannot be written: not a regular file"),
              std::string::npos)
        << loaded.output;
    EXPECT_EQ(fs::status(data_ / "gamelog.txt").type(), fs::file_type::fifo);
}

// The field's map file that cannot be read ends the game at once when a slot is loaded into it,
// as a map damaged in its bytes does, with a last log line (the game's terminal line) that names
// the file.
TEST_F(SideFiles, AFieldMapThatCannotBeReadEndsTheGameNamingIt) {
    const fs::path map = data_ / "data" / "field.mpda";
    ASSERT_TRUE(fs::is_regular_file(map));
    const fs::path kept = dir_.Path() / "field.mpda";
    fs::copy_file(map, kept);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [&] { fs::create_directory(map); }, "a folder, not a file"},
        {"pipe", [&] { ASSERT_EQ(mkfifo(map.c_str(), 0600), 0); }, "not a regular file"},
        {"device", [&] { fs::create_symlink("/dev/zero", map); }, "not a regular file"},
        {"3 GB",
         [&] {
             std::ofstream(map).close();
             fs::resize_file(map, uint64_t(3) << 30); // sparse
         },
         "3221225472 bytes, more than 536870912"},
        {"damaged in its bytes",
         [&] {
             fs::copy_file(kept, map);
             std::fstream f(map, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(100);
             f.put('\x5A').put('\xA5');
         },
         nullptr},
    };
    fs::copy_file(fs::path(TEST_SAVES_DIR) / "field_gate.dat", data_ / "save00.dat");
    const fs::path in = dir_.Path() / "load.input";
    std::ofstream(in) << kLoadSlot;
    const fs::path out = dir_.Path() / "out-map";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(map);
        c.make();
        fs::remove(data_ / "gamelog.txt");
        const PlaytestResult r =
            RunPlaytest("--data " + data_.string() + " --frames " + std::to_string(kLoadFrames) +
                        " --input " + in.string() + " --start-ms 1000 --out " + out.string());
        // The driver ends where the game would, long before the frame limit.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("aborted"), std::string::npos) << r.output;
        const std::string last =
            c.reason ? std::string("error: USDecode::DecodeData  "
                                   "filename='data\\field.mpda'の読み込みエラー: ") +
                           c.reason + "\n"
                     : std::string("error: USDecode::decode  データ不正 "
                                   "filename='data\\field.mpda'\n");
        const std::string log = TempDir::Read(out / "gamelog.txt");
        EXPECT_TRUE(log.ends_with(last)) << log;
        fs::remove_all(map);
    }
    fs::copy_file(kept, map);
}

} // namespace

namespace {

// A small file system of its own for the game's folder, which the test can make read-only or
// fill up; mounting needs root, so the test is skipped where the machine does not allow it.
class GameFolderMount {
public:
    explicit GameFolderMount(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=16m") == 0;
    }
    ~GameFolderMount() {
        if (mounted_) {
            umount2(at_.c_str(), MNT_DETACH);
        }
    }
    GameFolderMount(const GameFolderMount&) = delete;
    GameFolderMount& operator=(const GameFolderMount&) = delete;

    bool Mounted() const { return mounted_; }
    bool MakeReadOnly() const {
        return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16m") == 0;
    }
    // Fills the file system until no more than `room` bytes are left.
    bool Fill(size_t room) const {
        struct statvfs st {};
        if (statvfs(at_.c_str(), &st) != 0) {
            return false;
        }
        const uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (uint64_t written = 0; written + room + block.size() <= free && out;) {
            out << block;
            written += block.size();
        }
        out.close();
        return statvfs(at_.c_str(), &st) == 0 &&
               static_cast<uint64_t>(st.f_bavail) * st.f_frsize <= room + 4096;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

} // namespace

// The picture cache "dxlcsh" cannot be written in a read-only or full folder, nor can
// "gamelog.txt": the game reads its pictures without the cache, draws the same field and says on
// the terminal that its log cannot be written.
TEST_F(SideFiles, AReadOnlyOrFullGameFolderStillPlays) {
    const Run reference = Play(data_, kNewGame, kNewGameFrames, "reference");
    ASSERT_FALSE(reference.shot.empty());
    struct Case {
        const char* label;
        bool readOnly;
        size_t room; // bytes left free when not read-only
        const char* told;
    };
    const Case cases[] = {
        {"read-only", true, 0, "gamelog.txt cannot be written: Read-only file system"},
        {"full", false, 0, "gamelog.txt cannot be written: No space left on device"},
        // Room for the log, not for the pictures.
        {"nearly-full", false, 64 * 1024, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path at = dir_.Path() / c.label;
        GameFolderMount folder(at);
        if (!folder.Mounted()) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here (it needs root): " << strerror(errno);
        }
        fs::copy(PLAY_DATA_DIR, at, fs::copy_options::recursive);
        ASSERT_TRUE(c.readOnly ? folder.MakeReadOnly() : folder.Fill(c.room));
        const Run run = Play(at, kNewGame, kNewGameFrames, c.label);
        EXPECT_EQ(run.state, reference.state);
        EXPECT_TRUE(run.shot == reference.shot) << "the field is drawn as in a writable folder";
        if (c.told) {
            EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        }
    }
}
