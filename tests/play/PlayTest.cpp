// Runs the play-test driver on a data folder, as a developer would.
#include "../framework/TempDir.h"
#include "InputScript.h"

#include <cstdio>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string output;
};

Result RunPlaytest(const std::string& arguments) {
    Result r;
    std::string command = std::string(PLAYTEST_PATH) + " " + arguments + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) {
        r.output.append(buffer, n);
    }
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Width and height from a PNG file's header.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
    std::string bytes = TempDir::Read(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return {be32(16), be32(20)};
}

// The data folder: a copy of the sample data when the build names one, else an empty folder.
class Play : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory("data-folder");
        if (std::string sample = PLAY_DATA_DIR; !sample.empty()) {
            fs::copy(sample, "data-folder", fs::copy_options::recursive);
        }
        data_ = fs::absolute("data-folder");
    }
    TempDir dir_;
    fs::path data_;
};

} // namespace

TEST_F(Play, RunsTheFramesAndWritesScreenshots) {
    Result r = RunPlaytest("--data " + data_.string() + " --frames 90 --shot-every 30 --out " +
                           (dir_.Path() / "out").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("playtest: 90 frames, frame limit\n"), std::string::npos) << r.output;
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(dir_.Path() / "out")) {
        if (e.path().extension() == ".png") {
            shots.push_back(e.path());
        }
    }
    ASSERT_EQ(shots.size(), 3u);
    for (const auto& shot : shots) {
        EXPECT_EQ(PngSize(shot), (std::pair<uint32_t, uint32_t>{800, 600})) << shot;
    }
    EXPECT_TRUE(fs::is_empty(data_ / "dxlcsh")) << "the cache is emptied at the end";
}

TEST_F(Play, EscapeThenEnterEndsTheGameByItself) {
    std::ofstream("input.txt") << "# open the quit box and leave\n"
                                  "10 escape down\n"
                                  "12 escape up\n"
                                  "15 enter down\n";
    Result r = RunPlaytest("--data " + data_.string() + " --frames 300 --input " +
                           (dir_.Path() / "input.txt").string() + " --out " +
                           (dir_.Path() / "out").string() + " --start-ms 5000");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("playtest: 16 frames, ended by itself\n"), std::string::npos)
        << r.output;
}

TEST_F(Play, RefusesBadArguments) {
    std::ofstream("input.txt") << "4 q down\n";
    for (std::string arguments :
         {std::string("--frames 10"), "--data " + data_.string() + " --frames ten",
          "--data " + data_.string() + " --frames 5 --input input.txt",
          "--data " + (dir_.Path() / "missing").string() + " --frames 5"}) {
        Result r = RunPlaytest(arguments);
        EXPECT_EQ(r.status, 2) << arguments << "\n" << r.output;
    }
}

TEST_F(Play, TheTitleLoadsTheSampleDataWithoutAnErrorLine) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    Result r = RunPlaytest("--data " + data_.string() + " --frames 5 --out " +
                           (dir_.Path() / "out").string() + " --state state.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("playtest: 5 frames, frame limit\n"), std::string::npos) << r.output;
    const std::string log = TempDir::Read(data_ / "gamelog.txt");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    // The title is no scenario scene: no player, no flag.
    EXPECT_EQ(TempDir::Read("state.txt"), "scene -\ndeepest_floor 0\n");
}

// The whole game's replay is the same game every time: two runs from fresh copies of the sample
// data with the same start time end in the same state.
TEST_F(Play, TheWholeGameReplaysToTheSameState) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(TempDir::Read(WHOLE_GAME_INPUT), script, error)) << error;
    ASSERT_FALSE(script.shots.empty());
    const int frames = script.shots.rbegin()->first + 1;
    fs::create_directory("second-folder");
    fs::copy(PLAY_DATA_DIR, "second-folder", fs::copy_options::recursive);
    std::string states[2];
    int run = 0;
    for (const fs::path& folder : {data_, fs::absolute("second-folder")}) {
        const std::string state = "state" + std::to_string(run) + ".txt";
        Result r = RunPlaytest("--data " + folder.string() + " --frames " + std::to_string(frames) +
                               " --input " + WHOLE_GAME_INPUT + " --start-ms 1000 --out " +
                               (dir_.Path() / "out").string() + " --state " + state);
        ASSERT_EQ(r.status, 0) << r.output;
        states[run++] = TempDir::Read(state);
    }
    EXPECT_EQ(states[0], states[1]);
    EXPECT_EQ(states[0].rfind("scene EventMapD", 0), 0u) << states[0];
}
