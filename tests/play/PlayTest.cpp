// Runs the play-test driver on a data folder, as a developer would.
#include "GameKeys.h"
#include "InputScript.h"
#include "PlaytestRun.h"
#include "TestSlot.h"
#include "base/StringUtility.h"
#include "framework/SaveFile.h"
#include "writers/Encoding.h"
#include "writers/GameFiles.h"

#include <cstdlib>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Result = PlaytestResult;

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

using Play = PlayFolder;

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
          "--data " + (dir_.Path() / "missing").string() + " --frames 5",
          "--data " + data_.string() + " --frames 5 --input " + dir_.Path().string()}) {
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

namespace {

// Where the runs below put their screenshots: QM_PLAY_SHOTS when it is set, for review.
fs::path ShotFolder(const fs::path& fallback) {
    const char* keep = std::getenv("QM_PLAY_SHOTS");
    return keep ? fs::path(keep) : fallback;
}

// The player's keys of a new game, from the whole path's script up to the party on the field.
std::string NewGameInput() {
    std::istringstream in(TempDir::Read(WHOLE_PATH_INPUT));
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#' && std::stoi(line) >= 300) {
            break;
        }
        kept += line + "\n";
    }
    return kept;
}

} // namespace

// Beside a good slot: slots that are no save (a folder, three sparse gigabytes), saves that decode
// but that the game cannot start from, and the temporaries of killed saves. The title comes up,
// the slot window shows the bad ones damaged, the good one loads onto the field, and a new game
// still reaches the field.
TEST_F(Play, DamagedSlotsBesideAGoodOneLeaveItAndANewGamePlayable) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    writers::Bytes good;
    SaveSlotRecord slot;
    ASSERT_TRUE(ReadTestSlot("field_gate", good, slot));
    ASSERT_EQ(slot.characterRecords.size(), 2u);
    auto changed = [&](auto change) {
        SaveSlotRecord copy = slot;
        change(copy);
        return writers::BuildSaveFile(copy);
    };
    auto write = [&](const std::string& name, const writers::Bytes& bytes) {
        ASSERT_TRUE(writers::WriteFile(data_ / name, bytes));
    };
    write("save00.dat", good);
    fs::create_directory(data_ / "save01.dat");
    std::ofstream(data_ / "save02.dat").close();
    fs::resize_file(data_ / "save02.dat", uint64_t(3) << 30);
    write("save03.dat", changed([](SaveSlotRecord& s) { s.eventClassName = u"EventNowhere"; }));
    write("save04.dat", changed([](SaveSlotRecord& s) {
              std::swap(s.characterRecords[0], s.characterRecords[1]);
          }));
    write("save05.dat", changed([](SaveSlotRecord& s) {
              const std::u16string id = u"ItemNowhere";
              for (size_t i = 0; i < 64; ++i) { // the first item's id
                  const char16_t unit = i < id.size() ? id[i] : 0;
                  s.characterRecords[0][292 + 2 * i] = static_cast<unsigned char>(unit);
                  s.characterRecords[0][293 + 2 * i] = static_cast<unsigned char>(unit >> 8);
              }
          }));
    write("save06.dat", changed([](SaveSlotRecord& s) {
              DataHangar<unsigned char>& zivoz = s.characterRecords[0];
              DataHangar<unsigned char> cut(zivoz.Size() - 128);
              std::copy(zivoz.Data(), zivoz.Data() + cut.Size(), cut.Data());
              zivoz = cut;
          }));
    write("save07.dat", changed([](SaveSlotRecord& s) {
              std::fill(s.characterRecords[0].Data() + 288, s.characterRecords[0].Data() + 292,
                        0xFF);
          }));
    write("save00.dat.tmp", writers::Bytes(1000, 0x5A));
    write("save08.dat.tmp", good);

    // 続ける, the first slot, ロード.
    std::ofstream("load.input") << "60 shot 01_title\n61 down down\n63 down up\n67 z down\n"
                                   "69 z up\n95 shot 02_slots\n101 z down\n103 z up\n"
                                   "116 z down\n118 z up\n399 shot 03_loaded\n";
    const fs::path shots = ShotFolder(dir_.Path() / "out");
    Result r = RunPlaytest("--data " + data_.string() + " --frames 400 --start-ms 1000 --input " +
                           (dir_.Path() / "load.input").string() + " --out " + shots.string() +
                           " --state loaded.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    // The slot's Zivoz, at level 10, on the field.
    const std::string loaded = TempDir::Read("loaded.txt");
    EXPECT_EQ(loaded.rfind("scene EventMapGround\n", 0), 0u) << loaded;
    EXPECT_NE(loaded.find(" level 10 "), std::string::npos) << loaded;
    const std::string log = TempDir::Read(data_ / "gamelog.txt");
    for (const std::string line : {
             "loadData データロード失敗(save01.dat): a folder, not a file",
             "loadData データロード失敗(save02.dat): 3221225472 bytes, more than 65536",
             "loadData データ不正(save03.dat): unknown scene \"EventNowhere\"",
             "loadData データ不正(save04.dat): the party is led by \"Brigitte\", not the player",
             "loadData データ不正(save05.dat): member 1: unknown item id \"ItemNowhere\"",
             "loadData データ不正(save06.dat): member 1: a record of 940 bytes holds no 6 items",
             "loadData データ不正(save07.dat): member 1: a record of 1068 bytes holds no -1 items",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_FALSE(fs::exists(data_ / "save00.dat.tmp"));
    EXPECT_FALSE(fs::exists(data_ / "save08.dat.tmp"));

    std::ofstream("new.input") << NewGameInput();
    r = RunPlaytest("--data " + data_.string() + " --frames 366 --start-ms 1000 --input " +
                    (dir_.Path() / "new.input").string() + " --out " +
                    (dir_.Path() / "out").string() + " --state new.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(TempDir::Read("new.txt").rfind("scene EventMapGround\n", 0), 0u)
        << TempDir::Read("new.txt");
    EXPECT_NE(TempDir::Read("new.txt").find("\nplayer x "), std::string::npos);
}

// A folder where a data file or "g.dat" should be ends the run as the missing file does, not
// with a failed allocation for the folder's "size", and the log names the file.
TEST_F(Play, AFolderInPlaceOfADataFileIsNamedAndEndsAsAMissingOne) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    // The driver's last line: frames run and how the run ended.
    auto run = [&] {
        fs::remove(data_ / "gamelog.txt");
        const Result r = RunPlaytest("--data " + data_.string() + " --frames 5 --out " +
                                     (dir_.Path() / "out").string());
        return r.output.substr(r.output.rfind("playtest: "));
    };
    // A damaged "g.dat" is no missing one: it ends the game as the gallery's own error.
    for (const auto& [name, asMissing] :
         {std::pair{"data/common.dat", true}, {"data/chara/info.flci", true}, {"g.dat", false}}) {
        SCOPED_TRACE(name);
        const fs::path file = data_ / name;
        fs::rename(file, dir_.Path() / "kept");
        const std::string missing = run();
        fs::create_directory(file);
        const std::string folder = run();
        if (asMissing) {
            EXPECT_EQ(folder, missing);
        }
        EXPECT_EQ(folder.find("crashed: std::bad_alloc"), std::string::npos) << folder;
        std::string gameName = name;
        std::replace(gameName.begin(), gameName.end(), '/', '\\');
        const std::string log = TempDir::Read(data_ / "gamelog.txt");
        EXPECT_NE(log.find("filename='" + gameName + "'の読み込みエラー: a folder, not a file"),
                  std::string::npos)
            << log;
        fs::remove(file);
        fs::rename(dir_.Path() / "kept", file);
    }
}

// The whole game's replay is the same game every time: two runs from fresh copies of the sample
// data with the same start time reach the ending's save question in the same state (its last shot
// is the title, where the state holds nothing to compare).
TEST_F(Play, TheWholeGameReplaysToTheSameState) {
    if (std::string(PLAY_DATA_DIR).empty()) {
        GTEST_SKIP() << "the build names no sample data";
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(TempDir::Read(WHOLE_GAME_INPUT), script, error)) << error;
    ASSERT_GE(script.shots.size(), 2u);
    const int frames = std::next(script.shots.rbegin())->first + 1;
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
    EXPECT_EQ(states[0].rfind("scene EventEndingSaveCheck", 0), 0u) << states[0];
}
